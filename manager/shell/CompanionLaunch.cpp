// The Quillet commands hand over to tools in libraries of their own, loaded for
// the span of one command. A resident Quillet program, when running, is told
// before (0x0400) and after (0x0401).
#include "Commands.h"
#include "Framework.h"
#include "ProductLibrary.h"

namespace {

constexpr UINT kToolStarting = WM_USER;      // 0x0400
constexpr UINT kToolFinished = WM_USER + 1;  // 0x0401

} // namespace

// Calls entry(args[0], ..., args[count - 1]) and returns its result, whether the
// entry removes its arguments itself (__stdcall) or leaves that to the caller
// (C convention): the libraries are not ours, and a guess that is wrong by the
// size of the arguments would leave the stack pointer off and end the program.
// The stack pointer is kept in EBP across the call and put back from there.
extern "C" int CallEitherConvention(FARPROC entry, const int* args, int count);
asm(R"(
    .text
    .p2align 4
    .globl _CallEitherConvention
    .def _CallEitherConvention; .scl 2; .type 32; .endef
_CallEitherConvention:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jle 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  call *8(%ebp)
    leal -4(%ebp), %esp
    popl %esi
    popl %ebp
    ret
)");

namespace {

void RunTool(HWND owner, const wchar_t* library, const char* exportName, const wchar_t* loadFailure,
             const int* args, int count) {
    HWND companion = FindWindowW(L"QUILLETMANAGER", L"QuilletManager");
    if (companion) SendMessageW(companion, kToolStarting, 0, 0);

    // Loaded anew for each run, never from the current directory.
    ExcludeCurrentDirectoryFromDllSearch();
    if (HMODULE module = LoadLibraryW(library)) {
        if (FARPROC entry = GetProcAddress(module, exportName)) CallEitherConvention(entry, args, count);
        FreeLibrary(module);
    } else {
        fw::ShowMessage(owner, loadFailure, MB_OK);
    }

    if (companion) SendMessageW(companion, kToolFinished, 0, 0);
}

} // namespace

void RunQuilletConfig(CommandContext& ctx) {
    static const int kArgs[] = {1, 1};
    RunTool(ctx.owner, L"QuilletConfig.dll", "CFG_Start", L"Failed to load QuilletConfig", kArgs, 2);
}

void RunFileManager(CommandContext& ctx) {
    RunTool(ctx.owner, L"QuilletAdminFileMgr.dll", "FM_Start", L"Failed to load AdminFileManager", nullptr, 0);
}
