/*
 * Resource ids shared by the credential dialogs, the batch run and the main dialog's commands.
 * Control ids repeat across groups because each group belongs to its own template. A dialog id and
 * a string id may also share a value, since Windows keys resources by type as well as id.
 */
#pragma once
// Control and string ids of the credential dialogs (templates in
// manager/resources/credentials.rc).

// Templates.
constexpr unsigned IDD_ENROLL_ID = 133;
// Each template id must match a dialog resource in the file named above, or that dialog has no
// template to load.
constexpr unsigned IDD_SET_PASSWORD = 134;
constexpr unsigned IDD_DEL_PASSWORD = 135;
constexpr unsigned IDD_DEL_PROFILE = 137;
constexpr unsigned IDD_REG_WELLKNOWN = 139;
constexpr unsigned IDD_UNREG_WELLKNOWN = 140;

// Controls of the set-password, delete-password and delete-certificate dialogs.
constexpr int IDC_CRED_STATUS = 1009;
constexpr int IDC_CRED_USER = 1012;
constexpr int IDC_CRED_PASSWORD = 1013;
constexpr int IDC_CRED_PASSWORD2 = 1016;
constexpr int IDC_CRED_DELETE = 1024;
constexpr int IDC_CRED_SET = 1031;
// Must stay equal to IDC_DOMAIN_NAME, because FillDomainChoices fills and enables the combo box by
// that id.
constexpr int IDC_CRED_DOMAIN = 1033;

// Controls of the batch dialog.
constexpr int IDC_BATCH_END = 1000;
// Set, Skip and End are the three row buttons among which CEnrollIDDlg::OnOK chooses when Enter is
// pressed.
constexpr int IDC_BATCH_SET = 1001;
constexpr int IDC_BATCH_SKIP = 1007;
constexpr int IDC_BATCH_STATUS = 1008;
// Shares its value with IDC_CRED_STATUS and IDC_WK_STATUS. The batch dialog's status line is
// IDC_BATCH_STATUS instead.
constexpr int IDC_BATCH_INDEX = 1009;
constexpr int IDC_BATCH_INFO = 1010;
constexpr int IDC_BATCH_DOMAIN = 1011;
// Shares its value with IDC_CRED_USER and IDC_WK_USER. ShowRow and a retry write the row's user
// name here.
constexpr int IDC_BATCH_USER = 1012;

// Controls of the well-known user dialogs.
constexpr int IDC_WK_STATUS = 1009;
constexpr int IDC_WK_USER = 1012;
constexpr int IDC_WK_DELETE = 1024;
constexpr int IDC_WK_LIST = 1037;

// Strings of the main dialog's status line that the dialogs show too.
constexpr unsigned IDS_PASSWORD_DELETED = 156;     // "Password is deleted"
constexpr unsigned IDS_PROFILE_DELETED = 164;      // "Certificate and private key are deleted"
constexpr unsigned IDS_PASSWORD_SET = 185;         // "Password is set"
// StartBatchRun returns these ids: no-memory when the run can't be allocated, no-file when no file
// is chosen or it can't be read, bad-file for zero records or no first row, finished when End
// closes the dialog, and canceled for any other end.
constexpr unsigned IDS_BATCH_NO_MEMORY = 191;      // "Failed to allocate memory"
constexpr unsigned IDS_BATCH_NO_FILE = 192;        // "Failed to read user data file"
constexpr unsigned IDS_BATCH_FINISHED = 193;       // "Finish password batch registration"
constexpr unsigned IDS_BATCH_CANCELED = 194;       // "Password batch registration is canceled"
constexpr unsigned IDS_BATCH_BAD_FILE = 195;       // "Wrong user data file format"
// Shown when the matching dialog ends with anything but IDOK.
constexpr unsigned IDS_SET_PASSWORD_CANCELED = 186;
constexpr unsigned IDS_WK_REGISTERED = 201;
constexpr unsigned IDS_WK_REGISTER_CANCELED = 202;
constexpr unsigned IDS_WK_DELETED = 203;
constexpr unsigned IDS_WK_DELETE_CANCELED = 204;
constexpr unsigned IDS_DELETE_PASSWORD_CANCELED = 243;
constexpr unsigned IDS_DELETE_PROFILE_CANCELED = 244;

// Strings of the credential dialogs.
constexpr unsigned IDS_ENTER_USER_NAME = 600;
// Together with IDS_ILLEGAL_CHARACTER, this is the rule text that every CCredentialDialog shows
// for a field that is too long or holds a character its rule rejects.
constexpr unsigned IDS_DATA_TOO_LONG = 601;
constexpr unsigned IDS_ILLEGAL_CHARACTER = 602;
constexpr unsigned IDS_ENTER_PASSWORD = 603;
constexpr unsigned IDS_REENTER_PASSWORD = 604;
constexpr unsigned IDS_CLICK_SET = 605;
constexpr unsigned IDS_SETTING_PASSWORD = 606;
constexpr unsigned IDS_PASSWORD_MISMATCH = 607;
constexpr unsigned IDS_CANT_SET_DEVICE_PASSWORD = 608;
constexpr unsigned IDS_CANT_SET_WINDOWS_PASSWORD = 609;
constexpr unsigned IDS_CLICK_DELETE = 610;
constexpr unsigned IDS_DELETING_PASSWORD = 611;
constexpr unsigned IDS_CANT_DELETE_PASSWORD = 612;
constexpr unsigned IDS_DELETING_PROFILE = 613;
constexpr unsigned IDS_NO_CERTIFICATE = 614;
constexpr unsigned IDS_NO_PRIVATE_KEY = 615;
constexpr unsigned IDS_CANT_DELETE_BOTH = 616;
constexpr unsigned IDS_CANT_DELETE_CERTIFICATE = 617;
constexpr unsigned IDS_CANT_DELETE_PRIVATE_KEY = 618;

constexpr unsigned IDS_FILTER_CSV = 620;
constexpr unsigned IDS_FILTER_ALL = 621;
constexpr unsigned IDS_REGISTER_PASSWORD = 622;
// Returned for a row that is unreadable or whose name or password breaks its rule. Nothing has
// been stored at that point.
constexpr unsigned IDS_ROW_FORMAT_WRONG = 623;
constexpr unsigned IDS_REGISTERING_PASSWORD = 624;
constexpr unsigned IDS_REGISTER_FAILED = 625;
// Serves both as the message text and as the audit text when the read-back gives no code of its
// own.
constexpr unsigned IDS_VERIFY_FAILED = 626;
constexpr unsigned IDS_WINDOWS_PASSWORD_FAILED = 627;
constexpr unsigned IDS_REGISTRATION_COMPLETE = 628;
// FinishRun shows this, whatever ended the run, before it names any read problem.
constexpr unsigned IDS_RUN_FINISHED = 629;
// Shown with the file's path after a blank line. IDS_FILE_READ_FAILED is used instead when the
// file opened but a read failed.
constexpr unsigned IDS_CANT_OPEN_FILE = 630;
constexpr unsigned IDS_FILE_UNREADABLE = 631;
// A format string that receives one int, the number of the record that could not be read.
constexpr unsigned IDS_LINE_UNREADABLE = 632;

constexpr unsigned IDS_CLICK_OK = 640;
constexpr unsigned IDS_ALREADY_REGISTERED = 641;
constexpr unsigned IDS_REGISTERING = 642;
constexpr unsigned IDS_REGISTERED = 643;
constexpr unsigned IDS_CANT_REGISTER = 644;
constexpr unsigned IDS_SELECT_USER_TO_DELETE = 645;
constexpr unsigned IDS_DELETE = 646;
constexpr unsigned IDS_DELETE_ALL = 647;
constexpr unsigned IDS_USER_DELETED_FROM_LIST = 648;
constexpr unsigned IDS_CONFIRM_DELETE_ALL = 649;
constexpr unsigned IDS_ALL_DELETED_FROM_LIST = 650;
constexpr unsigned IDS_CANT_WRITE_LIST = 651;
constexpr unsigned IDS_CANT_READ_LIST = 700;

// The unattended batch run's progress window and the texts added to batch runs.
constexpr unsigned IDD_BATCH_PROGRESS = 170;
// Controls of the IDD_BATCH_PROGRESS window.
constexpr int IDC_PROGRESS_FILE = 1100;
constexpr int IDC_PROGRESS_BAR = 1101;
constexpr int IDC_PROGRESS_ROW = 1102;
constexpr int IDC_PROGRESS_STORED = 1103;
constexpr int IDC_PROGRESS_FAILED = 1104;
constexpr int IDC_PROGRESS_SKIPPED = 1105;
constexpr int IDC_PROGRESS_TIME_LEFT = 1106;
constexpr int IDC_PROGRESS_STORED_LABEL = 1107;

// A format string that receives two ints, the incomplete row's record number and the count of rows
// after it. For example, record 4 of 10 gives 4 and 6.
constexpr unsigned IDS_RUN_ENDS_AT_INCOMPLETE_ROW = 760;
constexpr unsigned IDS_FILE_READ_FAILED = 761;
constexpr unsigned IDS_BATCH_USAGE = 762;
constexpr unsigned IDS_BATCH_NOT_ADMINISTRATOR = 763;
constexpr unsigned IDS_CANT_WRITE_REPORT = 764;
constexpr unsigned IDS_BATCH_SUMMARY = 765;
constexpr unsigned IDS_CHECK_SUMMARY = 766;
constexpr unsigned IDS_PROGRESS_ROW = 767;
constexpr unsigned IDS_PROGRESS_CANCELING = 768;
constexpr unsigned IDS_PROGRESS_ESTIMATING = 769;
constexpr unsigned IDS_ROW_INCOMPLETE = 770;
constexpr unsigned IDS_ROW_READ_ERROR = 771;
constexpr unsigned IDS_REPORT_WRITE_FAILED = 772;
constexpr unsigned IDS_PROGRESS_VALID = 773;
constexpr unsigned IDS_PROGRESS_TIME = 774;
constexpr unsigned IDS_ROW_FEW_FIELDS = 780;
// CEnrollIDDlg returns this before any other check, since the later fields of such a row belong to
// the next line.
constexpr unsigned IDS_ROW_QUOTE_OPEN = 781;
constexpr unsigned IDS_ROW_NOT_TEXT = 782;
constexpr unsigned IDS_ROW_FILE_SHORTER = 783;
constexpr unsigned IDS_FILE_PATH_TOO_LONG = 785;
constexpr unsigned IDS_RESUME_NOT_PARTIAL = 786;
constexpr unsigned IDS_RESUME_OTHER_FILE = 787;
