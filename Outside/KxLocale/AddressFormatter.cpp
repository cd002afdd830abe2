#include "Outside/KxLocale/AddressFormatter.h"

#include "Outside/KxLocale/Locales.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"

namespace kx::locale {
namespace {

// Writes the lines into the caller's array from its lower bound on and empties the rest; an array
// shorter than the address keeps its first lines. Returns the number of lines written.
std::int32_t fill(Variant& target, std::vector<std::string> lines) {
    SafeArray& array = target.arrayMut();
    const std::int32_t lower = array.lbound();
    std::int32_t written = 0;
    for (std::int32_t i = lower; i <= array.ubound(); ++i) {
        const auto index = static_cast<std::size_t>(i - lower);
        const bool hasLine = index < lines.size();
        array.put(i, Variant(hasLine ? std::move(lines[index]) : std::string()));
        written += hasLine ? 1 : 0;
    }
    return written;
}

std::string text(const std::shared_ptr<ado::Recordset>& row, const char* column) {
    const Variant value = row->Collect(Variant(column));
    return vb::NullToString(value);
}

}  // namespace

void AddressFormatter::FormatAddress(std::int32_t LocaleID, Variant& Lines, std::int32_t& LineCount) {
    LineCount = fill(Lines, layOutAddress(parts_, localeOf(LocaleID)));
}

void AddressFormatter::FormatAddressLines(std::int32_t AddressID, const std::string& ContactName,
                                          const std::string& ConnectionString, Variant& Lines,
                                          std::int32_t& LineCount) {
    LineCount = 0;
    const auto command = std::make_shared<ado::Command>();
    command->setConnection(ado::Connection::openNew(ConnectionString));
    command->setCommandType(ado::adCmdStoredProc);
    command->setCommandText("Address_Sel");
    Variant affected;
    const auto row = command->Execute(affected, Variant(SafeArray::ofVariants({Variant(AddressID)})));
    if (row->State() != ado::adStateOpen || row->Eof()) return;

    PostalAddress address;
    address.contactName = ContactName;
    const char* companies[] = {"CompanyName1", "CompanyName2", "CompanyName3"};
    for (int i = 0; i < 3; ++i) address.companyName[i] = text(row, companies[i]);
    const char* lines[] = {"Address1", "Address2", "Address3", "Address4", "Address5"};
    for (int i = 0; i < 5; ++i) address.address[i] = text(row, lines[i]);
    address.city = text(row, "City");
    address.stateOrProvince = text(row, "StateOrProvince");
    address.postalCode = text(row, "PostalCode");
    address.countryCode = text(row, "CountryCode");
    const Variant locale = row->Collect(Variant("LocaleID"));
    // The country is named in the address's own locale.
    LineCount = fill(Lines, layOutAddress(address, localeOf(locale.isNull() ? 0 : vb::CLng(locale))));
}

const DispatchTable& AddressFormatter::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<AddressFormatter>()
            .prop("Address1", &AddressFormatter::Address1, &AddressFormatter::setAddress1)
            .prop("Address2", &AddressFormatter::Address2, &AddressFormatter::setAddress2)
            .prop("Address3", &AddressFormatter::Address3, &AddressFormatter::setAddress3)
            .prop("Address4", &AddressFormatter::Address4, &AddressFormatter::setAddress4)
            .prop("Address5", &AddressFormatter::Address5, &AddressFormatter::setAddress5)
            .prop("City", &AddressFormatter::City, &AddressFormatter::setCity)
            .prop("StateOrProvince", &AddressFormatter::StateOrProvince, &AddressFormatter::setStateOrProvince)
            .prop("PostalCode", &AddressFormatter::PostalCode, &AddressFormatter::setPostalCode)
            .prop("CountryCode", &AddressFormatter::CountryCode, &AddressFormatter::setCountryCode)
            .method("FormatAddress", &AddressFormatter::FormatAddress)
            .method("FormatAddressLines", &AddressFormatter::FormatAddressLines)
            .build();
    return table;
}

KX_REGISTER_CLASS("KxLocale03.AddressFormatter", AddressFormatter);

}  // namespace kx::locale
