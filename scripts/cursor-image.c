/* Writes the X pointer's current image as a PAM file (RGBA) and prints where its top-left corner lies on
 * the screen ("X Y"), so a desktop check can draw the pointer into a screenshot, which leaves it out.
 * Build: cc cursor-image.c -lX11 -lXfixes. Usage: cursor-image OUT.pam */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.pam\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "cursor-image: no display\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == NULL) {
        fprintf(stderr, "cursor-image: no cursor image\n");
        return 1;
    }
    FILE* out = fopen(argv[1], "wb");
    if (out == NULL) {
        perror(argv[1]);
        return 1;
    }
    fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image->width,
            image->height);
    for (int i = 0; i < image->width * image->height; ++i) {
        const unsigned long pixel = image->pixels[i]; /* premultiplied ARGB */
        const unsigned char alpha = (unsigned char)(pixel >> 24);
        unsigned char rgba[4] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8), (unsigned char)pixel,
                                 alpha};
        for (int c = 0; c < 3 && alpha != 0; ++c) {
            rgba[c] = (unsigned char)(rgba[c] * 255 / alpha);
        }
        fwrite(rgba, 1, 4, out);
    }
    fclose(out);
    printf("%d %d\n", image->x - image->xhot, image->y - image->yhot);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
