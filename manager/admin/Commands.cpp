// The main dialog's administrator commands and its administrator gate.
#include "shell/Commands.h"

#include "AdminDlgs.h"
#include "AdminIds.h"
#include "audit/Audit.h"

// Returns true only when the gate ended with OK. A cancel is audited here unless it came from
// declining the first registration, which the gate already recorded.
bool RunAdminGate(CommandContext& ctx) {
    CAuthDlg dlg(ctx.owner);
    if (dlg.DoModal() != IDOK) {
        if (!dlg.Declined()) audit::Record(audit::GateCancelled(audit::Who()));
        return false;
    }
    // Set first, so Who() in GatePassed already carries the name that passed.
    audit::SetAdministrator(dlg.Passed());
    audit::Record(audit::GatePassed(audit::Who()));
    ctx.currentDevice = dlg.Device();
    return true;
}

UINT RunRegisterAdmin(CommandContext& ctx) {
    return CRegistDlg(ctx.owner).DoModal() == IDOK ? admin::IDS_ADDITIONAL_REGISTERED : admin::IDS_REGISTRATION_CANCELED;
}

UINT RunUnregisterAdmin(CommandContext& ctx) {
    return CUnregistDlg(ctx.owner).DoModal() == IDOK ? admin::IDS_ADMIN_DELETED : admin::IDS_DELETE_CANCELED;
}
