/*
 * A modal information dialog that shows the report text with OK and Cancel. The parent argument is
 * ignored, and DoDataExchange binds m_reportText to the report control.
 */
#include <geometry/CqOkCancel.h>

CqOkCancel::CqOkCancel(platform::Dialog* /*parent*/)
    : platform::Dialog(kTemplateId, "Tessmar - Info") {
  AddControl(kReportControl, "");
  AddControl(platform::kIdOk, "OK");
  AddControl(platform::kIdCancel, "Cancel");
}

CqOkCancel::~CqOkCancel() = default;

void CqOkCancel::DoDataExchange(platform::DataExchange& exchange) {
  exchange.Text(kReportControl, m_reportText);
}
