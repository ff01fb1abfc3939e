// The report of every item in ascending number, on a thread of its own.
#include "ItemFiles.h"
#include "ItemReport.h"
#include "Procedures.h"

namespace app {

void ReportVaridaAll()
{
    ThreadData& data = Thread();
    RunItemReport({"ReportVaridaAll", "varida$varida006", &data.AllItemsView, &data.AllItemsViewUsed, false});
}

} // namespace app
