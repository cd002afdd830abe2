/*
 * Replaces the four KxLocale03 formatter and converter classes in the class registry with
 * predictable in-memory fakes for as long as a FakeLocalisation object lives. The constructor
 * swaps the makers and keeps the previous ones, and the destructor puts them back. Objects created
 * in between share one State: the setters fill its rates, currencies, addresses and failure, and
 * the fakes read it at each call. Formatting, parsing and conversion calls first pass through
 * State::enter, which records the member's name and raises the configured error, if there is one.
 */
#include "Testing/FakeLocalisation.h"

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"

namespace kx::test {
namespace {

using State = FakeLocalisation::State;

// Treats the two time zone arguments as hour offsets and ignores the locale arguments, so expected
// dates need no zone or locale data.
class FakeDates : public IDateTimeFormatter {
public:
    explicit FakeDates(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Date ConvertTimeZone(std::int32_t from, Date value, std::int32_t to) override {
        state_->enter("ConvertTimeZone");
        // The shift is the plain difference in hours: from 1 to 3 adds two hours, from 3 to 1
        // takes two away. No daylight saving is applied.
        return vb::DateAdd("h", to - from, value);
    }
    std::string FormatDate(std::int32_t, std::int32_t, Date value) override {
        state_->enter("FormatDate");
        // The first ten characters of the ISO text are its year-month-day part, so the time of day
        // is dropped.
        return vb::formatIso(value).substr(0, 10);
    }
    const DispatchTable& dispatchTable() const override {
        // Built on the first call and then shared by all instances. A member must be listed here
        // as well to be reachable by name.
        static const DispatchTable table = Dispatch<FakeDates>()
                                               .method("ConvertTimeZone", &FakeDates::ConvertTimeZone)
                                               .method("FormatDate", &FakeDates::FormatDate)
                                               .build();
        return table;
    }

private:
    std::shared_ptr<State> state_;
};

// Ignores the locale in every member and neither rounds nor groups digits, so a test sees the very
// value that the caller passed.
class FakeNumbers : public INumberFormatter {
public:
    explicit FakeNumbers(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::string FormatNumber(std::int32_t, double value) override {
        state_->enter("FormatNumber");
        return vb::CStr(Variant(value));
    }
    std::string FormatPrice(std::int32_t, double value) override {
        state_->enter("FormatPrice");
        return vb::CStr(Variant(value));
    }
    std::string FormatCurrency(std::int32_t, const std::string& code, double amount) override {
        state_->enter("FormatCurrency");
        // The code goes in front with one space, so USD and 12.5 give "USD 12.5". FormatAmount
        // leaves the code out.
        return code + " " + vb::CStr(Variant(amount));
    }
    std::string FormatAmount(std::int32_t, const std::string&, double amount) override {
        state_->enter("FormatAmount");
        return vb::CStr(Variant(amount));
    }
    std::int32_t ParseNumber(std::int32_t, const std::string& text, double& value) override {
        state_->enter("ParseNumber");
        // Surrounding blanks are accepted. Text that does not parse returns kNotANumber and leaves
        // the caller's value as it was, so the return code has to be checked first.
        const auto parsed = Decimal::parse(vb::Trim(text));
        if (!parsed) return kNotANumber;
        value = parsed->toDouble();
        return 0;
    }
    double NormalizeNumber(std::int32_t, double value) override {
        state_->enter("NormalizeNumber");
        return value;
    }
    double NormalizeAmount(const std::string&, double value) override {
        state_->enter("NormalizeAmount");
        return value;
    }
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<FakeNumbers>()
                                               .method("FormatNumber", &FakeNumbers::FormatNumber)
                                               .method("FormatPrice", &FakeNumbers::FormatPrice)
                                               .method("FormatCurrency", &FakeNumbers::FormatCurrency)
                                               .method("FormatAmount", &FakeNumbers::FormatAmount)
                                               .method("ParseNumber", &FakeNumbers::ParseNumber)
                                               .method("NormalizeNumber", &FakeNumbers::NormalizeNumber)
                                               .method("NormalizeAmount", &FakeNumbers::NormalizeAmount)
                                               .build();
        return table;
    }

private:
    std::shared_ptr<State> state_;
};

// Converts with the rates and organization currencies held in the shared State. The date is
// ignored, so one rate holds for all days.
class FakeConverter : public ICurrencyConverter {
public:
    explicit FakeConverter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // Has no effect: rates are looked up in the State on each conversion, so a rate set later is
    // used at once. The call is not recorded either.
    void setReadEachRateOnce(bool) override {}
    std::int32_t Convert(const std::string&, std::int32_t borgId, const std::string& from, Date, double amount,
                         double& converted) override {
        state_->enter("Convert");
        // The target currency is the organization's own. Without an entry for it the call returns
        // kUnknownOrganization and does not touch the converted amount, though it has already been
        // recorded.
        const auto own = state_->currencies.find(borgId);
        if (own == state_->currencies.end()) return kUnknownOrganization;
        return convert(from, own->second, amount, converted);
    }
    std::int32_t ConvertToCurrency(const std::string&, std::int32_t, const std::string& from, const std::string& to,
                                   Date, double amount, double& converted) override {
        state_->enter("ConvertToCurrency");
        return convert(from, to, amount, converted);
    }
    const DispatchTable& dispatchTable() const override {
        // ConvertAmount is a second name for ConvertToCurrency, so a call by either name is
        // recorded as "ConvertToCurrency".
        static const DispatchTable table = Dispatch<FakeConverter>()
                                               .method("Convert", &FakeConverter::Convert)
                                               .method("ConvertToCurrency", &FakeConverter::ConvertToCurrency)
                                               .method("ConvertAmount", &FakeConverter::ConvertToCurrency)
                                               .build();
        return table;
    }

private:
    std::int32_t convert(const std::string& from, const std::string& to, double amount, double& converted) {
        // Equal codes, compared without regard to case, need no rate and return the amount
        // unchanged.
        if (vb::UCase(from) == vb::UCase(to)) {
            converted = amount;
            return kConverted;
        }
        // Rates have a direction: with 1.1 stored under "EUR>USD", 100 EUR become 110 USD, while
        // USD to EUR gives kNoRate until it is set itself. The key must be built exactly as
        // setRate builds it.
        const auto rate = state_->rates.find(vb::UCase(from) + ">" + vb::UCase(to));
        if (rate == state_->rates.end()) return kNoRate;
        converted = amount * rate->second;
        return kConverted;
    }
    std::shared_ptr<State> state_;
};

// Writes the lines into the caller's array, whose bounds must already be set because they are read
// and never changed. Slots left over get an empty string, so no old text remains, and lines beyond
// the last slot are dropped. Count tells how many lines were stored: with bounds 1 to 3 and two
// lines, slot 3 is emptied and count is 2.
void fillLines(Variant& target, const std::vector<std::string>& lines, std::int32_t& count) {
    SafeArray& array = target.arrayMut();
    count = 0;
    for (std::int32_t i = array.lbound(); i <= array.ubound(); ++i) {
        const auto index = static_cast<std::size_t>(i - array.lbound());
        array.put(i, Variant(index < lines.size() ? lines[index] : std::string()));
        if (index < lines.size()) ++count;
    }
}

// Formats either the parts set on the object or the lines stored for an address number. The
// property setters bypass State::enter, so they are not recorded and do not raise the configured
// failure.
class FakeAddresses : public IAddressFormatter {
public:
    explicit FakeAddresses(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void setAddress1(const std::string& v) override { parts_[0] = v; }
    void setAddress2(const std::string& v) override { parts_[1] = v; }
    void setAddress3(const std::string& v) override { parts_[2] = v; }
    void setAddress4(const std::string& v) override { parts_[3] = v; }
    void setAddress5(const std::string& v) override { parts_[4] = v; }
    void setCity(const std::string& v) override { parts_[5] = v; }
    void setStateOrProvince(const std::string& v) override { parts_[6] = v; }
    void setPostalCode(const std::string& v) override { parts_[7] = v; }
    void setCountryCode(const std::string& v) override { parts_[8] = v; }
    void FormatAddress(std::int32_t, Variant& lines, std::int32_t& count) override {
        state_->enter("FormatAddress");
        std::vector<std::string> texts;
        // Empty parts are skipped, so the lines close up without gaps; each remaining part gets a
        // line of its own.
        for (const auto& part : parts_)
            if (!part.empty()) texts.push_back(part);
        fillLines(lines, texts, count);
    }
    void FormatAddressLines(std::int32_t addressId, const std::string&, const std::string&, Variant& lines,
                            std::int32_t& count) override {
        state_->enter("FormatAddressLines");
        const auto found = state_->addresses.find(addressId);
        // An unknown address number yields a count of zero and leaves the caller's array as it
        // was.
        count = 0;
        if (found != state_->addresses.end()) fillLines(lines, found->second, count);
    }
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<FakeAddresses>()
                                               .let("Address1", &FakeAddresses::setAddress1)
                                               .let("Address2", &FakeAddresses::setAddress2)
                                               .let("Address3", &FakeAddresses::setAddress3)
                                               .let("Address4", &FakeAddresses::setAddress4)
                                               .let("Address5", &FakeAddresses::setAddress5)
                                               .let("City", &FakeAddresses::setCity)
                                               .let("StateOrProvince", &FakeAddresses::setStateOrProvince)
                                               .let("PostalCode", &FakeAddresses::setPostalCode)
                                               .let("CountryCode", &FakeAddresses::setCountryCode)
                                               .method("FormatAddress", &FakeAddresses::FormatAddress)
                                               .method("FormatAddressLines", &FakeAddresses::FormatAddressLines)
                                               .build();
        return table;
    }

private:
    std::shared_ptr<State> state_;
    // The index order is the order of the output lines: five address lines, city, state or
    // province, postal code, country code. Formatting does not clear the parts, so they carry over
    // to the next call on the same object.
    std::string parts_[9];
};

template <class Fake>
ClassRegistry::Constructor makerOf(const std::shared_ptr<State>& state) {
    // The lambda holds its own reference to the State, so the maker and the fakes it made stay
    // valid even after the FakeLocalisation is gone.
    return [state] { return std::static_pointer_cast<Object>(std::make_shared<Fake>(state)); };
}

}  // namespace

void FakeLocalisation::State::enter(const std::string& member) {
    // Recorded before the error is raised, so failed calls appear in the list too.
    calls.push_back(member);
    if (failNumber != 0) raiseError(failNumber, "KxLocale03", failDescription);
}

FakeLocalisation::FakeLocalisation() {
    const std::map<std::string, ClassRegistry::Constructor> fakes{
        {"KxLocale03.DateTimeFormatter", makerOf<FakeDates>(state_)},
        {"KxLocale03.NumberFormatter", makerOf<FakeNumbers>(state_)},
        {"KxLocale03.CurrencyConverter", makerOf<FakeConverter>(state_)},
        {"KxLocale03.AddressFormatter", makerOf<FakeAddresses>(state_)},
    };
    auto& registry = ClassRegistry::instance();
    for (const auto& [progId, maker] : fakes) {
        // The real library registers its classes when it loads: load it first, or it would later
        // register them over the fakes.
        if (!registry.isRegistered(progId)) {
            try {
                // Only the loading matters; the created object is dropped at once.
                registry.create(progId);
            } catch (const ComError&) {
                // not built: the fake stands alone
            }
        }
        // Keeps the former maker for the destructor, empty if there was none.
        replaced_[progId] = registry.replace(progId, maker);
    }
}

FakeLocalisation::~FakeLocalisation() {
    auto& registry = ClassRegistry::instance();
    for (auto& [progId, previous] : replaced_) {
        // An empty maker means that the ProgID had no registration before, so it is removed
        // instead of restored.
        if (previous) registry.replace(progId, std::move(previous));
        else registry.remove(progId);
    }
}

void FakeLocalisation::setRate(const std::string& from, const std::string& to, double rate) {
    // Upper case in the key makes the lookup independent of how either code is written. Setting
    // the same pair again replaces the rate.
    state_->rates[vb::UCase(from) + ">" + vb::UCase(to)] = rate;
}

void FakeLocalisation::setOrganizationCurrency(std::int32_t borgId, const std::string& currencyCode) {
    state_->currencies[borgId] = currencyCode;
}

void FakeLocalisation::setAddress(std::int32_t addressId, std::vector<std::string> lines) {
    state_->addresses[addressId] = std::move(lines);
}

void FakeLocalisation::failWith(std::int32_t number, const std::string& description) {
    // Stays in force for every later recorded call, including those on fakes already created,
    // until it is called again with number 0.
    state_->failNumber = number;
    state_->failDescription = description;
}

}  // namespace kx::test
