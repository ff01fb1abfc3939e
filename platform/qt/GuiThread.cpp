// Which thread is the GUI thread.
#include "GuiThread.h"

#include <QCoreApplication>
#include <QThread>

namespace rt::qt {

bool OnGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

} // namespace rt::qt
