// The rich-text document model as a QTextDocument and back, and positions counted the model's way.
#pragma once

#include "platform/rtf/RichDocument.h"

#include <QString>
#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace rt::qt {

// The Windows character set number of a run rides along in its character format.
inline constexpr int kCharsetProperty = QTextFormat::UserProperty + 1;

// Indents and tab stops are twips in the model and pixels at 96 dpi in the document.
inline constexpr double kTwipsPerPixel = 15.0;

// Replaces what `target` holds with `document`: one block per paragraph, neighbouring paragraphs of one
// bullet style in one list.
void ToTextDocument(const RichDocument& document, QTextDocument& target);

// Everything the document holds as the model holds it. What the model has no place for loses its look but
// not its text: a table row becomes one paragraph with its cells separated by tabs, the text of a link a
// plain run; images and frames leave nothing behind but their text. A document of one empty block without
// paragraph format is a document without paragraphs.
RichDocument FromTextDocument(const QTextDocument& document);

// The families a text format names for a face: the face itself, followed, when the desktop lacks it, by the
// installed face that the desktop's font configuration matches to that name. The first stays the name the
// body keeps. Any thread may call it.
QStringList ShownFamilies(const QString& name);

QColor ToQColor(const RichColor& color);
Qt::Alignment ToQtAlignment(ParagraphAlignment alignment);

QTextCharFormat ToCharFormat(const RichCharFormat& format);
// What the format leaves unset is taken from `unset`.
RichCharFormat FromCharFormat(const QTextCharFormat& format, const RichCharFormat& unset = {});

QTextBlockFormat ToBlockFormat(const RichParagraph& paragraph);
QTextListFormat ToListFormat(BulletStyle style);
// Circles, squares and lists without a style are bullets too.
BulletStyle FromListFormat(const QTextListFormat& format);
// The paragraph format of a block, its list style included; no runs.
RichParagraph ParagraphOf(const QTextBlock& block);

// Qt counts UTF-16 units, the model code points; both count a paragraph end as one.
int ModelPosition(const QString& rawText, int qtPosition);
int QtPosition(const QString& rawText, int modelPosition);

} // namespace rt::qt
