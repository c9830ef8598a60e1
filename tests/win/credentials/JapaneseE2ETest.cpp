// The manager's dialogs with a Japanese user interface, each driven along its
// main path with the texts it shows checked: administrator access, the
// single-user credential dialogs, the well-known users and the export. Run
// with LANG and LC_ALL set to ja_JP.UTF-8.
#include "CredentialFixture.h"

#include "AdminFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using credtest::CallLog;
using credtest::Manager;
using credtest::SavedTree;
namespace ui = uidriver;

// Control ids that the manager's dialogs share: the status line, the user-name field, the two
// password fields, the device button, the delete button, the Set button and the list combo.
constexpr int kStatus = 1009, kUser = 1012, kPassword = 1013, kPassword2 = 1016;
constexpr int kSelectDevice = 1019, kDelete = 1024, kSet = 1031, kList = 1037;

class JapaneseMainPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // 0x0411 is the Japanese UI language id. Without it, every expected text in these tests
        // would differ.
        ASSERT_EQ(GetUserDefaultUILanguage(), 0x0411) << "run with LC_ALL=ja_JP.UTF-8";
        // The registered test administrator lets the gate be passed. Both keys exist before the
        // manager starts, and the store skips writes when the list key is absent.
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(credtest::CreateKey(credtest::kManagerKey));
        ASSERT_TRUE(credtest::CreateKey(credtest::kGinaKey));
        manager_ = std::make_unique<Manager>();
        // The error text is narrowed one wide character at a time, only for the failure message.
        ASSERT_TRUE(manager_->Started()) << std::string(manager_->Error().begin(), manager_->Error().end());
    }
    // TearDown runs before the members are destroyed, so the manager process has ended before the
    // SavedTree members put the registry back.
    void TearDown() override { manager_.reset(); }

    HWND Open(int command, const std::wstring& caption) {
        HWND dialog = manager_->Open(command, caption);
        // Only an EXPECT, so the helper returns null and each caller decides, with its own ASSERT,
        // whether to stop.
        EXPECT_TRUE(dialog) << ui::LastError();
        return dialog;
    }
    // Control `id` of `dialog` comes to read `text`.
    static void Shows(HWND dialog, int id, const std::wstring& text) {
        // On timeout the message names the control id and shows its actual text in UTF-8, so the
        // Japanese stays readable in the log.
        EXPECT_TRUE(Manager::WaitItemText(dialog, id, text)) << id << ": " << Utf8(ui::ItemText(dialog, id));
    }
    static std::string Utf8(const std::wstring& text) {
        // The first call measures the text including its terminator. For example, an empty string
        // gives n = 1, so the output is empty and the second call is skipped; n = 0 on failure
        // also gives an empty result.
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string out(n > 0 ? n - 1 : 0, '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
        return out;
    }
    // OK (or End) ends `dialog`, and the main window comes to say `status`.
    void OkEnds(HWND dialog, const std::wstring& status) {
        // A failed ASSERT here only leaves this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ui::Click(dialog, IDOK)) << ui::LastError();
        ASSERT_TRUE(ui::WaitGone(dialog)) << ui::LastError();
        Shows(manager_->Main(), kStatus, status);
    }
    // Puts `name` into the user-name field and presses `button`.
    static void TypeAndPress(HWND dialog, const std::wstring& name, int button) {
        ASSERT_TRUE(ui::SetItemText(dialog, kUser, name)) << ui::LastError();
        ASSERT_TRUE(ui::Click(dialog, button)) << ui::LastError();
    }
    // Opens an unregister dialog (administrators or well-known users), which
    // asks for a name with `prompt` and offers Delete All, and chooses the
    // entry at `index`: the button then offers Delete.
    void OpenAndChoose(int command, const std::wstring& caption, const std::wstring& prompt, int index, HWND& dialog) {
        dialog = Open(command, caption);
        ASSERT_TRUE(dialog);
        Shows(dialog, kStatus, prompt);
        // Before any entry is chosen, the delete button carries the Delete All text.
        EXPECT_EQ(ui::ItemText(dialog, kDelete), L"すべて削除");
        // Passing true makes the dialog react as it would to a user's choice; without the
        // notification the status would not turn to the click-Delete prompt.
        ASSERT_TRUE(credtest::SelectCombo(dialog, kList, index, true));
        Shows(dialog, kStatus, L"[削除] ボタンをクリックしてください");
    }
    // The labels of a dialog: its static texts without an id of their own.
    static std::vector<std::wstring> Labels(HWND dialog) {
        std::vector<std::wstring> labels;
        for (const ui::Child& c : ui::Children(dialog))
            if (c.className == L"Static" && c.id == 0xFFFF) labels.push_back(c.text);
        return labels;
    }

    // Members are built before SetUp runs, so both trees are snapshot before it changes the
    // registry. They are destroyed in reverse order, after the log and after the manager that
    // TearDown already reset.
    SavedTree oravel_{L"Software\\Oravel"};
    SavedTree standIn_{credtest::kStandInKey};
    CallLog log_;
    std::unique_ptr<Manager> manager_;
};

// Checks the gate's texts and its refusal of a name with a comma, then registers one administrator
// and unregisters it. A cancel with the removal not yet stored leaves the list as it was, so the
// removal must be made again and confirmed with OK.
TEST_F(JapaneseMainPaths, AdministratorAccess) {
    HWND main = manager_->Main();

    // The gate again, through the hidden authentication test.
    ASSERT_TRUE(ui::Click(main, 1030)) << ui::LastError();
    HWND gate = ui::WaitWindow(manager_->Pid(), L"管理者の認証", L"#32770", credtest::kTimeout);
    ASSERT_TRUE(gate) << ui::LastError();
    EXPECT_EQ(Labels(gate), std::vector<std::wstring>{L"ユーザー名:"});
    EXPECT_EQ(ui::ItemText(gate, kSelectDevice), L"デバイスの選択...");
    EXPECT_EQ(ui::ItemText(gate, IDCANCEL), L"キャンセル");
    Shows(gate, kStatus, L"ユーザー名を入力してください");
    // A comma in the name is refused at once, as the forbidden-character status shows.
    ASSERT_TRUE(ui::SetItemText(gate, kUser, L"Al,ice")) << ui::LastError();
    Shows(gate, kStatus, L"使用できない文字です。入力し直してください。");
    ASSERT_TRUE(ui::SetItemText(gate, kUser, admin_testkit::kTestAdministrator)) << ui::LastError();
    Shows(gate, kStatus, L"認証を開始するには [OK] ボタンをクリックしてください");
    ASSERT_TRUE(ui::Click(gate, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(gate)) << ui::LastError();

    HWND regist = Open(1021, L"管理者の登録");
    ASSERT_TRUE(regist);
    EXPECT_EQ(Labels(regist), std::vector<std::wstring>{L"ユーザー名:"});
    Shows(regist, kStatus, L"ユーザー名を入力してください");
    // The already-registered administrator is refused and the dialog stays open, so the same field
    // is reused for the new name.
    ASSERT_NO_FATAL_FAILURE(TypeAndPress(regist, admin_testkit::kTestAdministrator, IDOK));
    Shows(regist, kStatus, L"このユーザーは既に登録されています");
    ASSERT_TRUE(ui::SetItemText(regist, kUser, L"Jiro")) << ui::LastError();
    ASSERT_NO_FATAL_FAILURE(OkEnds(regist, L"管理者を追加登録しました"));

    HWND unregist = nullptr;
    // Entry 1 is the new administrator: the test ends with only the test administrator left.
    ASSERT_NO_FATAL_FAILURE(OpenAndChoose(1022, L"管理者の登録解除", L"削除する管理者を選択してください", 1, unregist));
    Shows(unregist, kDelete, L"削除");
    ASSERT_TRUE(ui::Click(unregist, kDelete)) << ui::LastError();
    Shows(unregist, kStatus, L"表示中の一覧から管理者を削除しました");
    // After one removal the button reverts to Delete All, so this second click asks the question.
    ASSERT_TRUE(ui::Click(unregist, kDelete)) << ui::LastError();
    // The box text ends with a space and is matched exactly. No keeps the list, and Cancel then
    // drops the earlier removal, as the main status reports.
    EXPECT_EQ(manager_->AnswerBox(IDNO), L"すべての管理者を削除してもよろしいですか? ");
    ASSERT_TRUE(ui::Click(unregist, IDCANCEL)) << ui::LastError();
    Shows(main, kStatus, L"管理者の削除はキャンセルされました");

    // The dialog is opened again because the cancel stored nothing, so entry 1 is still there to
    // remove.
    unregist = Open(1022, L"管理者の登録解除");
    ASSERT_TRUE(unregist);
    ASSERT_TRUE(credtest::SelectCombo(unregist, kList, 1, true));
    Shows(unregist, kDelete, L"削除");
    ASSERT_TRUE(ui::Click(unregist, kDelete)) << ui::LastError();
    Shows(unregist, kStatus, L"表示中の一覧から管理者を削除しました");
    ASSERT_NO_FATAL_FAILURE(OkEnds(unregist, L"管理者を削除しました"));
    // The list holds exactly the test administrator, which shows that only the OK pass stored
    // anything.
    EXPECT_EQ(admin_testkit::Administrators(), std::vector<std::wstring>{admin_testkit::kTestAdministrator});
}

TEST_F(JapaneseMainPaths, Credentials) {
    // The status walks through its prompts as each field is filled: password, then confirmation,
    // then click Set. Unequal passwords are refused with the dialog kept open, so both fields are
    // typed again.
    HWND set = Open(1008, L"パスワードの設定");
    ASSERT_TRUE(set);
    EXPECT_EQ(Labels(set), (std::vector<std::wstring>{L"ユーザー名:", L"パスワード:", L"パスワード (確認):"}));
    EXPECT_EQ(ui::ItemText(set, 1034), L"ドメイン名:");
    EXPECT_EQ(ui::ItemText(set, kSet), L"設定");
    // This OK button reads as End, and OkEnds clicks it all the same.
    EXPECT_EQ(ui::ItemText(set, IDOK), L"終了");
    ASSERT_TRUE(ui::SetItemText(set, kUser, L"hanako")) << ui::LastError();
    Shows(set, kStatus, L"パスワードを入力してください");
    ASSERT_TRUE(ui::SetItemText(set, kPassword, L"secret")) << ui::LastError();
    Shows(set, kStatus, L"パスワードをもう一度入力してください");
    ASSERT_TRUE(ui::SetItemText(set, kPassword2, L"other")) << ui::LastError();
    Shows(set, kStatus, L"[設定] ボタンをクリックしてください");
    ASSERT_TRUE(ui::Click(set, kSet)) << ui::LastError();
    Shows(set, kStatus, L"パスワードが一致しません。入力し直してください");
    ASSERT_TRUE(ui::SetItemText(set, kPassword, L"secret")) << ui::LastError();
    ASSERT_TRUE(ui::SetItemText(set, kPassword2, L"secret")) << ui::LastError();
    ASSERT_TRUE(ui::Click(set, kSet)) << ui::LastError();
    Shows(set, kStatus, L"パスワードを設定しました");
    // After Set, ending the dialog repeats the last result on the main status.
    ASSERT_NO_FATAL_FAILURE(OkEnds(set, L"パスワードを設定しました"));

    HWND del = Open(1007, L"パスワードの削除");
    ASSERT_TRUE(del);
    EXPECT_EQ(Labels(del), std::vector<std::wstring>{L"ユーザー名:"});
    EXPECT_EQ(ui::ItemText(del, kDelete), L"削除");
    Shows(del, kStatus, L"ユーザー名を入力してください");
    // No password was ever set for this user, so the delete is refused with a box and a status.
    // The user set above is then deleted from the same dialog.
    ASSERT_TRUE(ui::SetItemText(del, kUser, L"taro")) << ui::LastError();
    Shows(del, kStatus, L"[削除] ボタンをクリックしてください");
    ASSERT_TRUE(ui::Click(del, kDelete)) << ui::LastError();
    EXPECT_EQ(manager_->AnswerBox(IDOK), L"指定されたユーザーのパスワードは登録されていません。");
    Shows(del, kStatus, L"パスワードを削除できません");
    ASSERT_NO_FATAL_FAILURE(TypeAndPress(del, L"hanako", kDelete));
    Shows(del, kStatus, L"パスワードを削除しました");
    ASSERT_NO_FATAL_FAILURE(OkEnds(del, L"パスワードを削除しました"));

    const std::wstring profile = std::wstring(credtest::kStandInKey) + L"\\Profiles\\saburo";
    ASSERT_TRUE(credtest::SetDword(profile, L"Certificate", 1));
    HWND cert = Open(1010, L"証明書と秘密鍵の削除");
    ASSERT_TRUE(cert);
    EXPECT_EQ(Labels(cert), std::vector<std::wstring>{L"ユーザー名:"});
    Shows(cert, kStatus, L"ユーザー名を入力してください");
    ASSERT_NO_FATAL_FAILURE(TypeAndPress(cert, L"saburo", kDelete));
    // With only the certificate present, the missing private key is reported.
    EXPECT_EQ(manager_->AnswerBox(IDOK), L"指定したユーザーの秘密鍵は登録されていません。");
    Shows(cert, kStatus, L"秘密鍵を削除できません");
    // Written again because the first attempt removed the certificate even though the key was
    // missing.
    ASSERT_TRUE(credtest::SetDword(profile, L"Certificate", 1));
    ASSERT_TRUE(credtest::SetDword(profile, L"PrivateKey", 1));
    ASSERT_NO_FATAL_FAILURE(TypeAndPress(cert, L"saburo", kDelete));
    Shows(cert, kStatus, L"証明書と秘密鍵を削除しました");
    ASSERT_NO_FATAL_FAILURE(OkEnds(cert, L"証明書と秘密鍵を削除しました"));
}

TEST_F(JapaneseMainPaths, WellKnownUsers) {
    // Seeded with one entry, so that the list can be read and the unregister dialog has entries to
    // remove.
    ASSERT_TRUE(credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Guest;"));

    HWND reg = Open(1023, L"WellKnownUser の登録");
    ASSERT_TRUE(reg);
    EXPECT_EQ(Labels(reg), std::vector<std::wstring>{L"ユーザー名:"});
    Shows(reg, kStatus, L"ユーザー名を入力してください");
    ASSERT_TRUE(ui::SetItemText(reg, kUser, L"svc_backup")) << ui::LastError();
    Shows(reg, kStatus, L"[OK] ボタンをクリックしてください");
    ASSERT_NO_FATAL_FAILURE(OkEnds(reg, L"WellKnownUser を登録しました"));

    HWND unreg = nullptr;
    // Entry 0 is removed first, then the button's second click asks Delete All, and Yes empties
    // the list.
    ASSERT_NO_FATAL_FAILURE(OpenAndChoose(1024, L"WellKnownUser の登録解除", L"削除するユーザーを選択してください", 0, unreg));
    ASSERT_TRUE(ui::Click(unreg, kDelete)) << ui::LastError();
    Shows(unreg, kStatus, L"一覧のユーザーを削除しました");
    ASSERT_TRUE(ui::Click(unreg, kDelete)) << ui::LastError();
    EXPECT_EQ(manager_->AnswerBox(IDYES), L"WellKnownUser をすべて削除してもよろしいですか? ");
    Shows(unreg, kStatus, L"一覧の WellKnownUser をすべて削除しました");
    ASSERT_NO_FATAL_FAILURE(OkEnds(unreg, L"WellKnownUser を削除しました"));
    std::wstring stored;
    // GetText fails when the value is missing or of another type, so this shows that an empty text
    // value is stored rather than the value being deleted.
    ASSERT_TRUE(credtest::GetText(credtest::kGinaKey, L"WellknownUserList", stored));
    EXPECT_EQ(stored, L"");
}

// The save dialog is Wine's, captioned in its own Japanese: found as the
// manager's file dialog (it holds the file-name field).
HWND WaitSaveDialog(DWORD pid) {
    // Polls the process's top-level windows every 50 ms until kTimeout. It matches on visibility,
    // dialog class and the file-name control rather than on the caption.
    const ULONGLONG deadline = GetTickCount64() + credtest::kTimeout;
    while (GetTickCount64() < deadline) {
        for (const ui::Child& w : ui::TopLevelWindows(pid))
            if (w.visible && w.className == L"#32770" && GetDlgItem(w.hwnd, 1148)) return w.hwnd;
        Sleep(50);
    }
    return nullptr;
}

std::vector<std::wstring> ComboTexts(HWND dialog, int id) {
    std::vector<std::wstring> texts;
    // ComboCount is read again on each pass. An empty or missing combo gives an empty vector.
    for (int i = 0; i < credtest::ComboCount(dialog, id); ++i) texts.push_back(credtest::ComboText(dialog, id, i));
    return texts;
}

TEST_F(JapaneseMainPaths, Export) {
    HWND main = manager_->Main();
    // Created inside the saved subtree, so they disappear when the subtree is restored.
    for (const wchar_t* key : {L"Software\\Oravel\\Parvion", L"Software\\Oravel\\Quillet", L"Software\\Oravel\\Sorbic"})
        ASSERT_TRUE(credtest::CreateKey(key));
    const std::wstring adm = credtest::TempDir() + L"pv-ja-e2e.adm";
    const std::wstring reg = credtest::TempDir() + L"pv-ja-e2e.reg";

    // The file choice offers the four filters in Japanese; cancelled, it says so.
    ASSERT_TRUE(ui::Click(main, 1038)) << ui::LastError();
    HWND save = WaitSaveDialog(manager_->Pid());
    ASSERT_TRUE(save);
    EXPECT_EQ(ComboTexts(save, 1136), (std::vector<std::wstring>{L"ポリシー テンプレート (*.adm)",
                                                                 L"レジストリファイル (*.reg)",
                                                                 L"ポリシー定義 (*.admx)",
                                                                 L"すべてのファイル (*.*)"}));
    // Cancelling the file choice leaves the main status asking for a correct file name.
    ASSERT_TRUE(ui::Answer(save, IDCANCEL)) << ui::LastError();
    Shows(main, kStatus, L"正しいファイル名を指定してください");

    struct Case {
        std::wstring path;
        std::wstring box;
    };
    // Each box text ends in two ideographic spaces, compared exactly.
    const Case cases[] = {{adm, L"ポリシー テンプレートをエクスポートしました　　"},
                          {reg, L"設定ファイルをエクスポートしました　　"}};
    for (const Case& c : cases) {
        // Deleted first, so the existence check below shows that this run wrote the file.
        DeleteFileW(c.path.c_str());
        ASSERT_TRUE(ui::Click(main, 1038)) << ui::LastError();
        save = WaitSaveDialog(manager_->Pid());
        ASSERT_TRUE(save);
        ASSERT_TRUE(ui::FillFileDialog(save, c.path)) << ui::LastError();
        // Only the path is filled in and the filter is never changed, so the extension alone
        // decides which export runs and which box reports it.
        EXPECT_EQ(manager_->AnswerBox(IDOK), c.box);
        EXPECT_NE(GetFileAttributesW(c.path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // The template's Japanese texts are in code page 932.
    std::ifstream in(adm.c_str(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The label is encoded in code page 932 into a zeroed 32-byte buffer that has room for its
    // bytes and terminator. Finding those bytes shows the template is written in 932 and not in
    // UTF-8 or UTF-16.
    char label[32] = {};
    WideCharToMultiByte(932, 0, L"ログ ファイル名", -1, label, sizeof label, nullptr, nullptr);
    EXPECT_NE(text.find(label), std::string::npos);
    DeleteFileW(adm.c_str());
    DeleteFileW(reg.c_str());
}

} // namespace
