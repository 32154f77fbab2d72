// DirectInput keyboard codes (DIK_*) with their DirectInput values, and the
// table of their names.
//
// kDikNames lists the 144 codes that have a DIK_ name, in code order;
// kDikAliases the 16 further names DirectInput accepts for some of them.
// The tables are constant data; nothing here allocates.
#pragma once

namespace platform {

// The values name key positions, not characters, and each fits in one byte, so a code can index a
// 256-byte keyboard state directly. The value 0 has no name here and must stay free, because
// dikFromSdlScancode returns 0 for a key without a code. Many codes above 128 are the twin of a
// lower one plus 128: left Ctrl is 29 and right Ctrl is 29 + 128 = 157.
inline constexpr unsigned char DIK_ESCAPE = 1;
inline constexpr unsigned char DIK_1 = 2;
inline constexpr unsigned char DIK_2 = 3;
inline constexpr unsigned char DIK_3 = 4;
inline constexpr unsigned char DIK_4 = 5;
inline constexpr unsigned char DIK_5 = 6;
inline constexpr unsigned char DIK_6 = 7;
inline constexpr unsigned char DIK_7 = 8;
inline constexpr unsigned char DIK_8 = 9;
inline constexpr unsigned char DIK_9 = 10;
// The 0 key comes after 9, as it does on the keyboard, so "digit + 1" gives the code only for 1 to
// 9 (5 gives 6). For 0 it would give 1, which is DIK_ESCAPE.
inline constexpr unsigned char DIK_0 = 11;
inline constexpr unsigned char DIK_MINUS = 12;
inline constexpr unsigned char DIK_EQUALS = 13;
inline constexpr unsigned char DIK_BACK = 14;
inline constexpr unsigned char DIK_TAB = 15;
// Letters run along the keyboard's rows, not the alphabet: Q to P are 16 to 25, A to L are 30 to
// 38 and Z to M are 44 to 50. A code therefore can't be computed from a letter. The names follow
// the US layout; in the German table of KeyboardLayout.cpp, DIK_Y types z and DIK_Z types y.
inline constexpr unsigned char DIK_Q = 16;
inline constexpr unsigned char DIK_W = 17;
inline constexpr unsigned char DIK_E = 18;
inline constexpr unsigned char DIK_R = 19;
inline constexpr unsigned char DIK_T = 20;
inline constexpr unsigned char DIK_Y = 21;
inline constexpr unsigned char DIK_U = 22;
inline constexpr unsigned char DIK_I = 23;
inline constexpr unsigned char DIK_O = 24;
inline constexpr unsigned char DIK_P = 25;
inline constexpr unsigned char DIK_LBRACKET = 26;
inline constexpr unsigned char DIK_RBRACKET = 27;
// Only the main Enter key. The numeric pad's Enter is 28 + 128 = 156 (DIK_NUMPADENTER), so code
// that accepts Enter has to test both.
inline constexpr unsigned char DIK_RETURN = 28;
inline constexpr unsigned char DIK_LCONTROL = 29;
inline constexpr unsigned char DIK_A = 30;
inline constexpr unsigned char DIK_S = 31;
inline constexpr unsigned char DIK_D = 32;
inline constexpr unsigned char DIK_F = 33;
inline constexpr unsigned char DIK_G = 34;
inline constexpr unsigned char DIK_H = 35;
inline constexpr unsigned char DIK_J = 36;
inline constexpr unsigned char DIK_K = 37;
inline constexpr unsigned char DIK_L = 38;
inline constexpr unsigned char DIK_SEMICOLON = 39;
inline constexpr unsigned char DIK_APOSTROPHE = 40;
inline constexpr unsigned char DIK_GRAVE = 41;
inline constexpr unsigned char DIK_LSHIFT = 42;
inline constexpr unsigned char DIK_BACKSLASH = 43;
inline constexpr unsigned char DIK_Z = 44;
inline constexpr unsigned char DIK_X = 45;
inline constexpr unsigned char DIK_C = 46;
inline constexpr unsigned char DIK_V = 47;
inline constexpr unsigned char DIK_B = 48;
inline constexpr unsigned char DIK_N = 49;
inline constexpr unsigned char DIK_M = 50;
inline constexpr unsigned char DIK_COMMA = 51;
inline constexpr unsigned char DIK_PERIOD = 52;
inline constexpr unsigned char DIK_SLASH = 53;
// The two Shift keys don't follow the 128 rule: left is 42 and right is 54, while 42 + 128 = 170
// has no name here.
inline constexpr unsigned char DIK_RSHIFT = 54;
// The numeric pad's star key. The star above the 8 on a US keyboard is DIK_8 with Shift and has no
// code of its own.
inline constexpr unsigned char DIK_MULTIPLY = 55;
// MENU means the Alt key, as in the Windows key names. The key that opens a context menu is
// DIK_APPS.
inline constexpr unsigned char DIK_LMENU = 56;
inline constexpr unsigned char DIK_SPACE = 57;
inline constexpr unsigned char DIK_CAPSLOCK = 58;
// F1 to F10 are consecutive (59 to 68), but the sequence stops there: F11 and F12 are 87 and 88,
// and F13 to F15 are 100 to 102. Counting on from F1 would give 59 + 10 = 69 for F11, which is
// DIK_NUMLOCK.
inline constexpr unsigned char DIK_F1 = 59;
inline constexpr unsigned char DIK_F2 = 60;
inline constexpr unsigned char DIK_F3 = 61;
inline constexpr unsigned char DIK_F4 = 62;
inline constexpr unsigned char DIK_F5 = 63;
inline constexpr unsigned char DIK_F6 = 64;
inline constexpr unsigned char DIK_F7 = 65;
inline constexpr unsigned char DIK_F8 = 66;
inline constexpr unsigned char DIK_F9 = 67;
inline constexpr unsigned char DIK_F10 = 68;
inline constexpr unsigned char DIK_NUMLOCK = 69;
inline constexpr unsigned char DIK_SCROLL = 70;
// The numeric pad is numbered row by row from the top, with minus (74) and plus (78) falling
// between the digit rows. A digit's code can't be computed from its value: 7 is 71, 4 is 75, 1 is
// 79 and 0 is 82.
inline constexpr unsigned char DIK_NUMPAD7 = 71;
inline constexpr unsigned char DIK_NUMPAD8 = 72;
inline constexpr unsigned char DIK_NUMPAD9 = 73;
inline constexpr unsigned char DIK_SUBTRACT = 74;
inline constexpr unsigned char DIK_NUMPAD4 = 75;
inline constexpr unsigned char DIK_NUMPAD5 = 76;
inline constexpr unsigned char DIK_NUMPAD6 = 77;
inline constexpr unsigned char DIK_ADD = 78;
inline constexpr unsigned char DIK_NUMPAD1 = 79;
inline constexpr unsigned char DIK_NUMPAD2 = 80;
inline constexpr unsigned char DIK_NUMPAD3 = 81;
inline constexpr unsigned char DIK_NUMPAD0 = 82;
inline constexpr unsigned char DIK_DECIMAL = 83;
// The extra key that ISO keyboards have beside the left Shift. The German table of
// KeyboardLayout.cpp gives it <, > and |, the US one a backslash and |.
inline constexpr unsigned char DIK_OEM_102 = 86;
inline constexpr unsigned char DIK_F11 = 87;
inline constexpr unsigned char DIK_F12 = 88;
inline constexpr unsigned char DIK_F13 = 100;
inline constexpr unsigned char DIK_F14 = 101;
inline constexpr unsigned char DIK_F15 = 102;
// From here to DIK_ABNT_C2 come keys found on Japanese and Brazilian keyboards. Their codes have
// gaps, so a loop from 112 to 126 meets values without a name.
inline constexpr unsigned char DIK_KANA = 112;
inline constexpr unsigned char DIK_ABNT_C1 = 115;
inline constexpr unsigned char DIK_CONVERT = 121;
inline constexpr unsigned char DIK_NOCONVERT = 123;
inline constexpr unsigned char DIK_YEN = 125;
inline constexpr unsigned char DIK_ABNT_C2 = 126;
// The main equals key plus 128: 13 + 128 = 141.
inline constexpr unsigned char DIK_NUMPADEQUALS = 141;
// This value has a second name, DIK_PREVTRACK, in the alias group below. The code alone can't tell
// which of the two meanings a key has.
inline constexpr unsigned char DIK_CIRCUMFLEX = 144;
inline constexpr unsigned char DIK_AT = 145;
inline constexpr unsigned char DIK_COLON = 146;
inline constexpr unsigned char DIK_UNDERLINE = 147;
inline constexpr unsigned char DIK_KANJI = 148;
inline constexpr unsigned char DIK_STOP = 149;
inline constexpr unsigned char DIK_AX = 150;
inline constexpr unsigned char DIK_UNLABELED = 151;
inline constexpr unsigned char DIK_NEXTTRACK = 153;
// Two more twins of main keys: Enter 28 + 128 = 156 and left Ctrl 29 + 128 = 157.
inline constexpr unsigned char DIK_NUMPADENTER = 156;
inline constexpr unsigned char DIK_RCONTROL = 157;
inline constexpr unsigned char DIK_MUTE = 160;
inline constexpr unsigned char DIK_CALCULATOR = 161;
inline constexpr unsigned char DIK_PLAYPAUSE = 162;
inline constexpr unsigned char DIK_MEDIASTOP = 164;
inline constexpr unsigned char DIK_VOLUMEDOWN = 174;
inline constexpr unsigned char DIK_VOLUMEUP = 176;
inline constexpr unsigned char DIK_WEBHOME = 178;
// The main comma plus 128: 51 + 128 = 179. DIK_DIVIDE is likewise the main slash, 53 + 128 = 181.
inline constexpr unsigned char DIK_NUMPADCOMMA = 179;
inline constexpr unsigned char DIK_DIVIDE = 181;
inline constexpr unsigned char DIK_SYSRQ = 183;
// The right Alt key, 56 + 128 = 184. On German keyboards it is the AltGr key.
inline constexpr unsigned char DIK_RMENU = 184;
inline constexpr unsigned char DIK_PAUSE = 197;
// The separate cursor and editing keys are the numeric pad's codes plus 128: Home is 71 + 128 =
// 199, Up is 72 + 128 = 200 and Delete is 83 + 128 = 211. The missing values 202, 204 and 206
// would belong to the pad's minus, 5 and plus, which have no such twin.
inline constexpr unsigned char DIK_HOME = 199;
inline constexpr unsigned char DIK_UP = 200;
inline constexpr unsigned char DIK_PGUP = 201;
inline constexpr unsigned char DIK_LEFT = 203;
inline constexpr unsigned char DIK_RIGHT = 205;
inline constexpr unsigned char DIK_END = 207;
inline constexpr unsigned char DIK_DOWN = 208;
inline constexpr unsigned char DIK_PGDN = 209;
inline constexpr unsigned char DIK_INSERT = 210;
inline constexpr unsigned char DIK_DELETE = 211;
inline constexpr unsigned char DIK_LWIN = 219;
inline constexpr unsigned char DIK_RWIN = 220;
inline constexpr unsigned char DIK_APPS = 221;
inline constexpr unsigned char DIK_POWER = 222;
inline constexpr unsigned char DIK_SLEEP = 223;
inline constexpr unsigned char DIK_WAKE = 227;
// The browser keys are consecutive from here to DIK_WEBBACK (229 to 234), except for DIK_WEBHOME,
// which stands apart at 178.
inline constexpr unsigned char DIK_WEBSEARCH = 229;
inline constexpr unsigned char DIK_WEBFAVORITES = 230;
inline constexpr unsigned char DIK_WEBREFRESH = 231;
inline constexpr unsigned char DIK_WEBSTOP = 232;
inline constexpr unsigned char DIK_WEBFORWARD = 233;
inline constexpr unsigned char DIK_WEBBACK = 234;
inline constexpr unsigned char DIK_MYCOMPUTER = 235;
inline constexpr unsigned char DIK_MAIL = 236;
inline constexpr unsigned char DIK_MEDIASELECT = 237;

// Second names for codes defined above. Since the values are equal, a switch can't have a case for
// both names: DIK_BACK and DIK_BACKSPACE are both 14 and would be a duplicate case.
inline constexpr unsigned char DIK_BACKSPACE = 14;
inline constexpr unsigned char DIK_NUMPADSTAR = 55;
inline constexpr unsigned char DIK_LALT = 56;
inline constexpr unsigned char DIK_CAPITAL = 58;
inline constexpr unsigned char DIK_NUMPADMINUS = 74;
inline constexpr unsigned char DIK_NUMPADPLUS = 78;
inline constexpr unsigned char DIK_NUMPADPERIOD = 83;
// The one alias whose name speaks of a different key than the main name does: 144 is
// DIK_CIRCUMFLEX above.
inline constexpr unsigned char DIK_PREVTRACK = 144;
inline constexpr unsigned char DIK_NUMPADSLASH = 181;
inline constexpr unsigned char DIK_RALT = 184;
inline constexpr unsigned char DIK_UPARROW = 200;
// PRIOR and NEXT are the Windows names of Page Up (201) and Page Down (209). DIK_NEXT is not
// related to DIK_NEXTTRACK (153).
inline constexpr unsigned char DIK_PRIOR = 201;
inline constexpr unsigned char DIK_LEFTARROW = 203;
inline constexpr unsigned char DIK_RIGHTARROW = 205;
inline constexpr unsigned char DIK_DOWNARROW = 208;
inline constexpr unsigned char DIK_NEXT = 209;

// Pairs a name with its code. The names are wide string literals, which live as long as the
// program, so the pointers may be kept and are not to be freed.
struct DikName {
    const wchar_t *name;
    unsigned char code;
};

// Each code occurs once, in rising order, so a search by code finds at most one name. The numbers
// are written out and not taken from the constants above, so a new key has to be added in both
// places and the 144 raised with it. Too many entries don't compile, but too few do: the rest
// would be filled with a null name and code 0.
inline constexpr DikName kDikNames[144] = {
    {L"DIK_ESCAPE", 1},
    {L"DIK_1", 2},
    {L"DIK_2", 3},
    {L"DIK_3", 4},
    {L"DIK_4", 5},
    {L"DIK_5", 6},
    {L"DIK_6", 7},
    {L"DIK_7", 8},
    {L"DIK_8", 9},
    {L"DIK_9", 10},
    {L"DIK_0", 11},
    {L"DIK_MINUS", 12},
    {L"DIK_EQUALS", 13},
    {L"DIK_BACK", 14},
    {L"DIK_TAB", 15},
    {L"DIK_Q", 16},
    {L"DIK_W", 17},
    {L"DIK_E", 18},
    {L"DIK_R", 19},
    {L"DIK_T", 20},
    {L"DIK_Y", 21},
    {L"DIK_U", 22},
    {L"DIK_I", 23},
    {L"DIK_O", 24},
    {L"DIK_P", 25},
    {L"DIK_LBRACKET", 26},
    {L"DIK_RBRACKET", 27},
    {L"DIK_RETURN", 28},
    {L"DIK_LCONTROL", 29},
    {L"DIK_A", 30},
    {L"DIK_S", 31},
    {L"DIK_D", 32},
    {L"DIK_F", 33},
    {L"DIK_G", 34},
    {L"DIK_H", 35},
    {L"DIK_J", 36},
    {L"DIK_K", 37},
    {L"DIK_L", 38},
    {L"DIK_SEMICOLON", 39},
    {L"DIK_APOSTROPHE", 40},
    {L"DIK_GRAVE", 41},
    {L"DIK_LSHIFT", 42},
    {L"DIK_BACKSLASH", 43},
    {L"DIK_Z", 44},
    {L"DIK_X", 45},
    {L"DIK_C", 46},
    {L"DIK_V", 47},
    {L"DIK_B", 48},
    {L"DIK_N", 49},
    {L"DIK_M", 50},
    {L"DIK_COMMA", 51},
    {L"DIK_PERIOD", 52},
    {L"DIK_SLASH", 53},
    {L"DIK_RSHIFT", 54},
    {L"DIK_MULTIPLY", 55},
    {L"DIK_LMENU", 56},
    {L"DIK_SPACE", 57},
    {L"DIK_CAPSLOCK", 58},
    {L"DIK_F1", 59},
    {L"DIK_F2", 60},
    {L"DIK_F3", 61},
    {L"DIK_F4", 62},
    {L"DIK_F5", 63},
    {L"DIK_F6", 64},
    {L"DIK_F7", 65},
    {L"DIK_F8", 66},
    {L"DIK_F9", 67},
    {L"DIK_F10", 68},
    {L"DIK_NUMLOCK", 69},
    {L"DIK_SCROLL", 70},
    {L"DIK_NUMPAD7", 71},
    {L"DIK_NUMPAD8", 72},
    {L"DIK_NUMPAD9", 73},
    {L"DIK_SUBTRACT", 74},
    {L"DIK_NUMPAD4", 75},
    {L"DIK_NUMPAD5", 76},
    {L"DIK_NUMPAD6", 77},
    {L"DIK_ADD", 78},
    {L"DIK_NUMPAD1", 79},
    {L"DIK_NUMPAD2", 80},
    {L"DIK_NUMPAD3", 81},
    {L"DIK_NUMPAD0", 82},
    {L"DIK_DECIMAL", 83},
    {L"DIK_OEM_102", 86},
    {L"DIK_F11", 87},
    {L"DIK_F12", 88},
    {L"DIK_F13", 100},
    {L"DIK_F14", 101},
    {L"DIK_F15", 102},
    {L"DIK_KANA", 112},
    {L"DIK_ABNT_C1", 115},
    {L"DIK_CONVERT", 121},
    {L"DIK_NOCONVERT", 123},
    {L"DIK_YEN", 125},
    {L"DIK_ABNT_C2", 126},
    {L"DIK_NUMPADEQUALS", 141},
    {L"DIK_CIRCUMFLEX", 144},
    {L"DIK_AT", 145},
    {L"DIK_COLON", 146},
    {L"DIK_UNDERLINE", 147},
    {L"DIK_KANJI", 148},
    {L"DIK_STOP", 149},
    {L"DIK_AX", 150},
    {L"DIK_UNLABELED", 151},
    {L"DIK_NEXTTRACK", 153},
    {L"DIK_NUMPADENTER", 156},
    {L"DIK_RCONTROL", 157},
    {L"DIK_MUTE", 160},
    {L"DIK_CALCULATOR", 161},
    {L"DIK_PLAYPAUSE", 162},
    {L"DIK_MEDIASTOP", 164},
    {L"DIK_VOLUMEDOWN", 174},
    {L"DIK_VOLUMEUP", 176},
    {L"DIK_WEBHOME", 178},
    {L"DIK_NUMPADCOMMA", 179},
    {L"DIK_DIVIDE", 181},
    {L"DIK_SYSRQ", 183},
    {L"DIK_RMENU", 184},
    {L"DIK_PAUSE", 197},
    {L"DIK_HOME", 199},
    {L"DIK_UP", 200},
    {L"DIK_PGUP", 201},
    {L"DIK_LEFT", 203},
    {L"DIK_RIGHT", 205},
    {L"DIK_END", 207},
    {L"DIK_DOWN", 208},
    {L"DIK_PGDN", 209},
    {L"DIK_INSERT", 210},
    {L"DIK_DELETE", 211},
    {L"DIK_LWIN", 219},
    {L"DIK_RWIN", 220},
    {L"DIK_APPS", 221},
    {L"DIK_POWER", 222},
    {L"DIK_SLEEP", 223},
    {L"DIK_WAKE", 227},
    {L"DIK_WEBSEARCH", 229},
    {L"DIK_WEBFAVORITES", 230},
    {L"DIK_WEBREFRESH", 231},
    {L"DIK_WEBSTOP", 232},
    {L"DIK_WEBFORWARD", 233},
    {L"DIK_WEBBACK", 234},
    {L"DIK_MYCOMPUTER", 235},
    {L"DIK_MAIL", 236},
    {L"DIK_MEDIASELECT", 237},
};

// Kept apart so that turning a code into a name through kDikNames gives one answer, such as DIK_UP
// for 200. Turning a name into a code needs both tables: DIK_UPARROW is found only here. The size
// must follow the entries, as in kDikNames.
inline constexpr DikName kDikAliases[16] = {
    {L"DIK_BACKSPACE", 14},
    {L"DIK_NUMPADSTAR", 55},
    {L"DIK_LALT", 56},
    {L"DIK_CAPITAL", 58},
    {L"DIK_NUMPADMINUS", 74},
    {L"DIK_NUMPADPLUS", 78},
    {L"DIK_NUMPADPERIOD", 83},
    {L"DIK_PREVTRACK", 144},
    {L"DIK_NUMPADSLASH", 181},
    {L"DIK_RALT", 184},
    {L"DIK_UPARROW", 200},
    {L"DIK_PRIOR", 201},
    {L"DIK_LEFTARROW", 203},
    {L"DIK_RIGHTARROW", 205},
    {L"DIK_DOWNARROW", 208},
    {L"DIK_NEXT", 209},
};

} // namespace platform
