/*
 * Implements the C interface as a thin layer over the single TweakBarContext, which holds the
 * bars, the defined types, the window size and the last error. A TwBar handle is a panel's address
 * in disguise; functions given one mostly pass it through Live, which yields the panel or null.
 * The TwAdd functions build an entry, refuse what could not be drawn and hand ownership to
 * AddEntry. Failures go through Fail, whose result doubles as the 0 returned to the caller.
 * Removals look at the drawing flag to decide whether memory may go at once.
 */
#include "platform/tweakbar/TweakBarLibrary.h"

#include "platform/tweakbar/TweakBarContext.h"
#include "platform/tweakbar/TweakBarValue.h"

using Platform::TweakBarContext;
using Platform::TweakBarEntry;

namespace
{

TweakBarContext& Context()
{
    return TweakBarContext::Get();
}

// A null name becomes an empty one, so the error messages and AddEntry can use it as a string.
std::unique_ptr<TweakBarEntry> NewEntry(TweakBarEntry::Kind kind, const char* name)
{
    auto entry = std::make_unique<TweakBarEntry>();
    entry->kind = kind;
    entry->name = name ? name : "";
    return entry;
}

} // namespace

// The graphics API argument is ignored; only the device is passed on.
int TwInit(TwGraphAPI, void* device)
{
    return Context().Initialize(device) ? 1 : 0;
}

int TwTerminate()
{
    return Context().Terminate() ? 1 : 0;
}

int TwDraw()
{
    return Context().Draw() ? 1 : 0;
}

int TwWindowSize(int width, int height)
{
    // Zero is accepted; only negative sizes are refused, and then the stored size stays unchanged.
    if (width < 0 || height < 0)
        return Context().Fail("TwWindowSize: a size below 0");
    Context().windowWidth = width;
    Context().windowHeight = height;
    return 1;
}

const char* TwGetLastError()
{
    // The pointer leads into the context's own string, so a caller should copy the text before a
    // later failure replaces it.
    return Context().lastError.c_str();
}

TwBar* TwNewBar(const char* barName)
{
    return Context().NewBar(barName);
}

int TwDeleteBar(TwBar* bar)
{
    Platform::TweakBarPanel* panel = Context().Live(bar, "TwDeleteBar");
    // The null test comes first, so DeleteBar is reached only with a live panel.
    return panel && Context().DeleteBar(*panel) ? 1 : 0;
}

int TwDeleteAllBars()
{
    if (!Context().initialized)
        return Context().Fail("TwDeleteAllBars: the library is not initialised");
    // Index 0 is asked for anew each time because the live bars move up as others go. The loop
    // ends because a deleted bar stops counting as live at once, even when its memory is kept
    // until the end of the frame.
    while (Platform::TweakBarPanel* panel = Context().LiveAt(0))
        Context().DeleteBar(*panel);
    return 1;
}

TwBar* TwGetBarByName(const char* barName)
{
    // A lookup that finds nothing simply gives null; here and in TwGetBarByIndex no error is
    // recorded for a missing library or a bad argument.
    if (!Context().initialized || !barName)
        return nullptr;
    return reinterpret_cast<TwBar*>(Context().FindByName(barName));
}

TwBar* TwGetBarByIndex(int barIndex)
{
    if (!Context().initialized || barIndex < 0)
        return nullptr;
    return reinterpret_cast<TwBar*>(Context().LiveAt(barIndex));
}

int TwGetBarCount()
{
    return Context().initialized ? Context().LiveCount() : 0;
}

const char* TwGetBarName(const TwBar* bar)
{
    Platform::TweakBarPanel* panel = Context().Live(bar, "TwGetBarName");
    // The text belongs to the panel and is valid only as long as the bar exists.
    return panel ? panel->name.c_str() : nullptr;
}

int TwAddVarRW(TwBar* bar, const char* name, TwType type, void* var, const char* def)
{
    auto entry = NewEntry(TweakBarEntry::Kind::Variable, name);
    entry->type = type;
    entry->var = var;
    // A null variable must be refused: DrawVariable takes a null var to mean callbacks and would
    // call a getter that this entry does not have. On this return the unique_ptr frees the entry.
    if (!var)
        return Context().Fail(std::string("TwAddVarRW: entry '") + entry->name + "' has no variable");
    return Context().AddEntry(bar, std::move(entry), def, "TwAddVarRW") ? 1 : 0;
}

int TwAddVarRO(TwBar* bar, const char* name, TwType type, const void* var, const char* def)
{
    auto entry = NewEntry(TweakBarEntry::Kind::Variable, name);
    entry->type = type;
    // Never written: the entry is shown read-only.
    entry->var = const_cast<void*>(var);
    entry->constant = true;
    if (!var)
        return Context().Fail(std::string("TwAddVarRO: entry '") + entry->name + "' has no variable");
    return Context().AddEntry(bar, std::move(entry), def, "TwAddVarRO") ? 1 : 0;
}

int TwAddVarCB(TwBar* bar, const char* name, TwType type, TwSetVarCallback setCallback,
               TwGetVarCallback getCallback, void* clientData, const char* def)
{
    auto entry = NewEntry(TweakBarEntry::Kind::Variable, name);
    entry->type = type;
    entry->setter = setCallback;
    entry->getter = getCallback;
    entry->clientData = clientData;
    // Only the getter is required. Without a setter the entry is accepted and IsReadOnly reports
    // it as read-only.
    if (!getCallback)
        return Context().Fail(std::string("TwAddVarCB: entry '") + entry->name + "' has no getter");
    return Context().AddEntry(bar, std::move(entry), def, "TwAddVarCB") ? 1 : 0;
}

// A null callback is allowed and gives a line of text instead of a button.
int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData, const char* def)
{
    auto entry = NewEntry(TweakBarEntry::Kind::Button, name);
    entry->button = callback;
    entry->clientData = clientData;
    return Context().AddEntry(bar, std::move(entry), def, "TwAddButton") ? 1 : 0;
}

int TwAddSeparator(TwBar* bar, const char* name, const char* def)
{
    return Context().AddEntry(bar, NewEntry(TweakBarEntry::Kind::Separator, name), def, "TwAddSeparator") ? 1
                                                                                                          : 0;
}

int TwRemoveVar(TwBar* bar, const char* name)
{
    Platform::TweakBarPanel* panel = Context().Live(bar, "TwRemoveVar");
    if (!panel)
        return 0;
    // A null name is treated as not found, and the message then shows an empty name.
    TweakBarEntry* entry = name ? panel->FindEntry(name) : nullptr;
    if (!entry)
        return Context().Fail("TwRemoveVar: bar '" + panel->name + "' has no entry named '" +
                              (name ? name : "") + "'");
    // Outside drawing the entry is freed now. During drawing it is only marked, since the caller
    // may be that entry's own button callback, still running inside its Draw.
    panel->RemoveEntry(entry, !Context().drawing);
    return 1;
}

int TwRemoveAllVars(TwBar* bar)
{
    Platform::TweakBarPanel* panel = Context().Live(bar, "TwRemoveAllVars");
    if (!panel)
        return 0;
    panel->RemoveAll(!Context().drawing);
    return 1;
}

int TwDefine(const char* def)
{
    return Context().Define(def) ? 1 : 0;
}

TwType TwDefineEnum(const char* name, const TwEnumVal* enumValues, unsigned int nbValues)
{
    // The 0 from Fail is also TW_TYPE_UNDEF, so callers can test the returned type for failure.
    if (!Context().initialized)
        return static_cast<TwType>(Context().Fail("TwDefineEnum: the library is not initialised"));
    std::string error;
    const int type = Context().types.DefineEnum(name, enumValues, nbValues, error);
    if (type == TW_TYPE_UNDEF)
        Context().Fail("TwDefineEnum: " + error);
    return static_cast<TwType>(type);
}

// The summary callback and its client data are accepted but not used; a structure is shown as a
// tree of its members.
TwType TwDefineStruct(const char* name, const TwStructMember* structMembers, unsigned int nbMembers,
                      size_t structSize, TwSummaryCallback, void*)
{
    if (!Context().initialized)
        return static_cast<TwType>(Context().Fail("TwDefineStruct: the library is not initialised"));
    std::string error;
    const int type = Context().types.DefineStruct(name, structMembers, nbMembers, structSize, error);
    if (type == TW_TYPE_UNDEF)
        Context().Fail("TwDefineStruct: " + error);
    return static_cast<TwType>(type);
}

// Passing null goes back to plain assignment when an edited string is written to its variable.
void TwCopyStdStringToClientFunc(TwCopyStdStringToClient copyStdStringFunc)
{
    Context().copyString = copyStdStringFunc;
}

int TwGetParam(TwBar* bar, const char* varName, const char* paramName, TwParamValueType paramValueType,
               unsigned int outValueMaxCount, void* outValues)
{
    Platform::TweakBarPanel* panel = Context().Live(bar, "TwGetParam");
    if (!panel)
        return 0;
    std::string error;
    const std::string parameter = paramName ? paramName : "";
    // The bar itself answers when no entry is named. Both branches collect the reason in error,
    // and Fail turns it into the last error and the 0 result.
    if (!varName || !*varName)
        return panel->Get(parameter, paramValueType, outValueMaxCount, outValues, error)
                   ? 1
                   : Context().Fail(error);
    const TweakBarEntry* entry = panel->FindEntry(varName);
    if (!entry)
        return Context().Fail("TwGetParam: bar '" + panel->name + "' has no entry named '" + varName + "'");
    return entry->Get(parameter, paramValueType, outValueMaxCount, outValues, error) ? 1
                                                                                     : Context().Fail(error);
}

int TwSetParam(TwBar* bar, const char* varName, const char* paramName, TwParamValueType paramValueType,
               unsigned int inValueCount, const void* inValues)
{
    Platform::TweakBarPanel* panel = Context().Live(bar, "TwSetParam");
    if (!panel)
        return 0;
    std::string value;
    std::string error;
    // Values of every kind are turned into text first, so a parameter set from numbers goes
    // through the same parsing and range checks as one written in a definition.
    if (!Platform::TweakBarValue::ToText(paramValueType, inValueCount, inValues, value, error))
        return Context().Fail("TwSetParam: " + error);
    // An empty entry name stands for the bar itself, as in TwGetParam.
    return Context().ApplyParameter(*panel, varName ? varName : "", paramName ? paramName : "", value) ? 1
                                                                                                       : 0;
}

int TwMouseButton(TwMouseAction action, TwMouseButtonID button)
{
    return Context().MouseButton(action, button);
}

int TwMouseMotion(int mouseX, int mouseY)
{
    return Context().MouseMotion(mouseX, mouseY);
}

int TwKeyPressed(int key, int modifiers)
{
    return Context().KeyPressed(key, modifiers);
}
