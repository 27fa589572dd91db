#pragma once
// The tweak-bar library's C interface, as the engine calls it by name: bars of variables,
// buttons and separators, placed and tuned by definition texts, drawn over the scene with
// Dear ImGui. Every call runs on the main thread. Calls that change the set of bars or entries
// while the library is drawing (a button's own callback deleting its bar, all bars or its
// entries) take effect at the end of that frame; until then the entries are neither drawn
// nor found by name.

#include <cstddef>
#include <string>

typedef struct CTwBar TwBar;

// Value types. The numbers up to TW_TYPE_COLOR3F are fixed: callers pass them as plain
// integers. Enumerations and structures defined at run time get types of their own.
typedef enum ETwType
{
    TW_TYPE_UNDEF = 0,
    TW_TYPE_BOOLCPP = 1,
    TW_TYPE_INT32 = 10,
    TW_TYPE_UINT32 = 11,
    TW_TYPE_FLOAT = 12,
    TW_TYPE_DOUBLE = 13,
    TW_TYPE_COLOR32 = 14,
    TW_TYPE_COLOR3F = 15,
    TW_TYPE_COLOR4F = 16,
    TW_TYPE_STDSTRING = 0x2fff0,
} TwType;

// Which device TwInit draws with. The engine's device is OpenGL 3.3 underneath whatever it
// names; the value is kept so that the engine's call reads as it always has.
typedef enum ETwGraphAPI
{
    TW_DIRECT3D9 = 2,
} TwGraphAPI;

typedef enum ETwParamValueType
{
    TW_PARAM_INT32,
    TW_PARAM_FLOAT,
    TW_PARAM_DOUBLE,
    TW_PARAM_CSTRING,
} TwParamValueType;

typedef enum ETwMouseAction
{
    TW_MOUSE_RELEASED = 0,
    TW_MOUSE_PRESSED = 1,
} TwMouseAction;

typedef enum ETwMouseButtonID
{
    TW_MOUSE_LEFT = 1,
    TW_MOUSE_MIDDLE = 2,
    TW_MOUSE_RIGHT = 3,
} TwMouseButtonID;

// Modifier bits of TwKeyPressed.
typedef enum ETwKeyModifier
{
    TW_KMOD_NONE = 0x0000,
    TW_KMOD_SHIFT = 0x0003,
    TW_KMOD_CTRL = 0x00c0,
    TW_KMOD_ALT = 0x0100,
    TW_KMOD_META = 0x0c00,
} TwKeyModifier;

// Keys of TwKeyPressed that are not characters (printable keys are passed as their character).
typedef enum EKeySpecial
{
    TW_KEY_BACKSPACE = 8,
    TW_KEY_TAB = 9,
    TW_KEY_CLEAR = 12,
    TW_KEY_RETURN = 13,
    TW_KEY_PAUSE = 19,
    TW_KEY_ESCAPE = 27,
    TW_KEY_SPACE = 32,
    TW_KEY_DELETE = 127,
    TW_KEY_UP = 273,
    TW_KEY_DOWN = 274,
    TW_KEY_RIGHT = 275,
    TW_KEY_LEFT = 276,
    TW_KEY_INSERT = 277,
    TW_KEY_HOME = 278,
    TW_KEY_END = 279,
    TW_KEY_PAGE_UP = 280,
    TW_KEY_PAGE_DOWN = 281,
    TW_KEY_F1 = 282,
    TW_KEY_F15 = 296,
} TwKeySpecial;

typedef struct CTwEnumVal
{
    int Value;
    const char* Label;
} TwEnumVal;

typedef struct CTwStructMember
{
    const char* Name;
    TwType Type;
    size_t Offset;
    const char* DefString;
} TwStructMember;

typedef void (*TwSetVarCallback)(const void* value, void* clientData);
typedef void (*TwGetVarCallback)(void* value, void* clientData);
typedef void (*TwButtonCallback)(void* clientData);
typedef void (*TwSummaryCallback)(char* summaryString, size_t summaryMaxLength, const void* value,
                                  void* clientData);
typedef void (*TwCopyStdStringToClient)(std::string& destinationClientString,
                                        const std::string& sourceString);

// Functions answering int return 1 on success and 0 on failure; TwGetLastError then says why.
int TwInit(TwGraphAPI graphAPI, void* device);
int TwTerminate();
int TwDraw();
int TwWindowSize(int width, int height);
const char* TwGetLastError();

TwBar* TwNewBar(const char* barName);
int TwDeleteBar(TwBar* bar);
int TwDeleteAllBars();
TwBar* TwGetBarByName(const char* barName);
TwBar* TwGetBarByIndex(int barIndex);
int TwGetBarCount();
const char* TwGetBarName(const TwBar* bar);

// Entry names are unique within a bar; a second entry of the same name fails.
int TwAddVarRW(TwBar* bar, const char* name, TwType type, void* var, const char* def);
int TwAddVarRO(TwBar* bar, const char* name, TwType type, const void* var, const char* def);
int TwAddVarCB(TwBar* bar, const char* name, TwType type, TwSetVarCallback setCallback,
               TwGetVarCallback getCallback, void* clientData, const char* def);
int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData, const char* def);
int TwAddSeparator(TwBar* bar, const char* name, const char* def);
int TwRemoveVar(TwBar* bar, const char* name);
int TwRemoveAllVars(TwBar* bar);

// Definition texts: "'bar name' param=value ..." for a bar, "'bar name'/'entry' param=value ..."
// for an entry or a group. Values may be quoted with ' or "; blanks round '=' are allowed.
int TwDefine(const char* def);
TwType TwDefineEnum(const char* name, const TwEnumVal* enumValues, unsigned int nbValues);
TwType TwDefineStruct(const char* name, const TwStructMember* structMembers, unsigned int nbMembers,
                      size_t structSize, TwSummaryCallback summaryCallback, void* summaryClientData);
void TwCopyStdStringToClientFunc(TwCopyStdStringToClient copyStdStringFunc);

// varName null (or empty) addresses the bar itself.
int TwGetParam(TwBar* bar, const char* varName, const char* paramName, TwParamValueType paramValueType,
               unsigned int outValueMaxCount, void* outValues);
int TwSetParam(TwBar* bar, const char* varName, const char* paramName, TwParamValueType paramValueType,
               unsigned int inValueCount, const void* inValues);

// Event feeders; each answers 1 when a bar took the event.
int TwMouseButton(TwMouseAction action, TwMouseButtonID button);
int TwMouseMotion(int mouseX, int mouseY);
int TwKeyPressed(int key, int modifiers);
