// The report of the item selected in the browse, on the browse's thread.
#include "ItemFiles.h"
#include "ItemReport.h"
#include "Procedures.h"

namespace app {

void ReportVarida()
{
    ThreadData& data = Thread();
    RunItemReport({"ReportVarida", "varida$varida003", &data.ItemReportView, &data.ItemReportViewUsed, true});
}

} // namespace app
