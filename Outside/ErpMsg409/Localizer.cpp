// The English texts of the ERP integration's errors, by number.
#include "Outside/ErpMsg409/ErpMsg409.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::erpmsg409 {
namespace {

struct Message {
    std::int32_t number;
    const char* text;
};

// Each text is a template: the "&1", "&2" places stay in it and are filled by whoever asked for
// the text. The numbers must stay unique, since the lookup takes the first match; their order does
// not matter.
constexpr Message kMessages[] = {
    {50100, "The function code &1 is not an ERP data operation (0 add, 1 delete, 2 update)."},
    {50101, "The property of data field &1 is set already and cannot change."},
    {50102, "Error &1 while reading the fields of table &2."},
    {50103, "Error &1 while listing the tables of the database."},
    {50104, "Error &1 while reading the key fields of table &2."},
    {50109, "Error loading error message resource file."},
    {50110, "A row of table &1 with these key values exists already (&2)."},
    {50111, "No row of table &1 has these key values (&2)."},
    {50112, "The data object &1 has a name already."},
    {50113, "&1 of a row of table &2 refused: every key field needs a value (missing: &3)."},
    {50114, "&1 of a row of table &2 refused: the table has no key, so its rows are read-only."},
    {50115, "Table &1 is not one of the tables the ERP may reach."},
};

}  // namespace

class Localizer : public IErpLocalizer {
public:
    // The number comes in by reference, as the interface declares it, but is only read.
    std::string GetErrorText(std::int32_t& number) override {
        for (const Message& m : kMessages)
            if (m.number == number) return m.text;
        // Reached when no entry matches: 7 gives "ERP message 7.", so the caller gets a text that
        // still shows the number and never an empty one.
        return "ERP message " + std::to_string(number) + ".";
    }

    const DispatchTable& dispatchTable() const override {
        // Built on the first call and then shared by all instances.
        static const DispatchTable table =
            Dispatch<Localizer>().method("GetErrorText", &Localizer::GetErrorText).build();
        return table;
    }
};

KX_REGISTER_CLASS("ErpMsg409.Localizer", Localizer);

}  // namespace kx::erpmsg409
