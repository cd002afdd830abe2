// The facade tests' support: facade classes made by ProgID as a page makes them, members called by
// name as a page calls them, a class that cannot be made, and the recorded failure in one text.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Object.h"
#include "Platform/com/Vb.h"
#include "Platform/win/EventLog.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ScopedClass.h"

namespace kx::test {

// Every class of the facade.
inline const std::vector<std::string> kFacadeClasses = {
    "UIWF",     "UIUtility", "UITools", "UIAttach", "UIRcv", "UIReq",     "UISearch",  "UISF",
    "UIReport", "UIPO",      "UILang",  "UICat",    "UICom", "UIReconPO", "UISession", "UILangExt"};

// A facade class by ProgID, held as its own class.
template <class F>
std::shared_ptr<F> facade(const std::string& progId) {
    return std::dynamic_pointer_cast<F>(createObject(progId));
}

// A member called by name, as a page calls it.
inline Variant call(const ObjectPtr& object, const std::string& member, VariantList args = {},
                    InvokeKind kind = InvokeKind::Method) {
    return object->invoke(member, kind, args);
}
inline Variant get(const ObjectPtr& object, const std::string& member) {
    return call(object, member, {}, InvokeKind::PropertyGet);
}

// The class of that ProgID cannot be made: its creation raises 429, as for a library not installed.
inline ScopedClass unavailable(const std::string& progId) {
    return ScopedClass(progId, []() -> ObjectPtr { raiseError(vbErrCannotCreateObject, "test", "not installed"); });
}

// The error object's number, location and description: "<number> at [<location>] <description>".
inline std::string recorded(const std::shared_ptr<IKxError>& error) {
    if (!error) return "Nothing";
    return std::to_string(error->Number()) + " at [" + error->Location() + "] " + error->Description();
}

// A column of the current row as text, and a column of every row (the recordset left on its first row).
inline std::string fieldText(ado::Recordset& rs, const char* column) { return vb::CStr(rs.Collect(Variant(column))); }
inline std::vector<std::string> columnTexts(ado::Recordset& rs, const char* name) {
    std::vector<std::string> values;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) values.push_back(fieldText(rs, name));
    rs.MoveFirst();
    return values;
}

inline std::vector<win::EventLogEntry> eventLog() { return win::EventLog().entries(); }

}  // namespace kx::test
