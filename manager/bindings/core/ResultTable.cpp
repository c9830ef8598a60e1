#include "ResultTable.h"

namespace results {

unsigned PasswordResultId(int code, bool verifyStep) {
    switch (code) {
    case -1: return 165;    // "Can't connect to data server."
    case -2: return 169;    // "Can't detect authentication device."
    case -3: return 166;    // "Parameter Error or Command Error during communication with data server."
    case -4: return 170;    // "Timed out."
    case -10: return 167;   // "Designated User isn't registered."
    case -11: return 171;   // "Device Plug-in execution error."
    case -20: return 168;   // "Designated User's Password isn't registered."
    case -100: return 172;  // "Invalid Password."
    case -200: return verifyStep ? 0 : 173;  // "Invalid User."
    default: return 0;
    }
}

unsigned CurrentDeviceStatusId(int result) {
    switch (result) {
    case 0: return kEnterUserName;
    case -1: return kCantDetectDevice;
    case -3: return kParameterError;
    default: return kUnknownError;
    }
}

unsigned SelectDeviceStatusId(int result, bool userNameTyped) {
    switch (result) {
    case 0: return userNameTyped ? kClickOkToAuthenticate : kEnterUserName;
    case -1: return kSelectDeviceCanceled;
    case -3: return kParameterError;
    default: return kUnknownError;
    }
}

unsigned MainSelectDeviceStatusId(int result) {
    switch (result) {
    case -1: return kSelectDeviceCanceled;
    case -3: return kParameterError;
    default: return 0;
    }
}

} // namespace results
