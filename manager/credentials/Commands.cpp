// The main dialog's credential commands.
#include "shell/Commands.h"

#include "CredentialIds.h"
#include "EnrollIDDlg.h"
#include "PasswordDialogs.h"
#include "WellKnownDialogs.h"

// Each command runs its dialog modally and returns a string id for the main dialog's status line:
// the done text when the dialog ends with IDOK, and the canceled text for any other end.
UINT RunDeletePassword(CommandContext& ctx) {
    return CDelPasswordDlg(ctx.owner).DoModal() == IDOK ? IDS_PASSWORD_DELETED : IDS_DELETE_PASSWORD_CANCELED;
}

UINT RunSetPassword(CommandContext& ctx) {
    return CSetPasswordDlg(ctx.owner).DoModal() == IDOK ? IDS_PASSWORD_SET : IDS_SET_PASSWORD_CANCELED;
}

UINT RunDeleteProfile(CommandContext& ctx) {
    CDelProfileDlg dialog(ctx.owner);
    // A certificate deleted without its key is told as such, not as both deleted.
    if (dialog.DoModal() == IDOK && dialog.Outcome()) return dialog.Outcome();
    // A dialog that ends with IDOK but gives no outcome id also falls through to the canceled
    // text.
    return IDS_DELETE_PROFILE_CANCELED;
}

// Passes on StartBatchRun's own status id, which already tells a finished run from a canceled one.
UINT RunBatchSetPassword(CommandContext& ctx) { return StartBatchRun(ctx.owner); }

UINT RunRegisterWellKnownUser(CommandContext& ctx) {
    return CRegWellKnownUser(ctx.owner).DoModal() == IDOK ? IDS_WK_REGISTERED : IDS_WK_REGISTER_CANCELED;
}

UINT RunUnregisterWellKnownUser(CommandContext& ctx) {
    return CUnregWellKnownUser(ctx.owner).DoModal() == IDOK ? IDS_WK_DELETED : IDS_WK_DELETE_CANCELED;
}
