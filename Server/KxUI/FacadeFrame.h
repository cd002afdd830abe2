// The frame of every class of the web facade KxUI03, on the components' class frame: what the facade
// does differently. Its error object is made at initialisation, in the order the class creates its
// members (UICat makes its part search and commodity first); a failure there is recorded under
// "<Class>::Class_Initialize" and written to the event log, the only place the facade logs from.
// Callers see `Error` (and `Success` on the four classes that have it) but no DLLName. A business
// failure is raised again with the business object's location as source, or, for the methods whose
// callers expect it, with an empty one; one with number 0 becomes error 5, so a page never reads a
// failure as none.
//
// A class derives from FacadeFrame, names itself, and writes each member with run(); the member's
// Outcome says whether it sets Success (Outcome::Untouched, the default, leaves it alone):
//
//     UIUtility() : FacadeFrame("UIUtility") {}
//     bool GetAppIniValue(...) { return run("GetAppIniValue", [&] { ... }); }
//     std::shared_ptr<ado::Recordset> GetItemsRs(...) { return run<Outcome::Reported>("GetItemsRs", ...); }
#pragma once
#include <functional>
#include <string>

#include "Platform/win/Registry.h"
#include "Server/KxUtility/ClassFrame.h"

namespace kx::ui {

class FacadeFrame : public utility::ClassFrame {
public:
    // Dispatch entries: `Error` alone, or `Error` and `Success`.
    static const DispatchTable& facadeMembers();
    static const DispatchTable& facadeMembersWithSuccess();

protected:
    // Initialisation that makes the error object and nothing else.
    explicit FacadeFrame(std::string name);
    struct Deferred {};
    // For the classes that make more: the constructor calls initialise() with its own steps.
    FacadeFrame(std::string name, Deferred);

    // Runs the class's initialisation steps in order (the error object among them through
    // makeErrorObject); the first failure skips the rest, is recorded under "<Class>::Class_Initialize"
    // and logged. The object is made in any case.
    void initialise(const std::function<void()>& steps) noexcept;
    // As initialise, recording under a location of the class's own choosing (UIReconPO's is UIWF's).
    // The order classes log the failure also when no error object holds it (Logging::Always).
    enum class Logging { Recorded, Always };
    void initialiseAt(const std::string& where, const std::function<void()>& steps,
                      Logging logging = Logging::Recorded) noexcept;
    // Makes the error object through the factory; when it cannot be made the object keeps none.
    void makeErrorObject();

    // ClassFrame::run with Success left alone unless the member says otherwise. The registry is looked
    // at once per call: the factory asks it for a replacement at every object the call creates.
    template <Outcome outcome = Outcome::Untouched, class Body, class R = std::invoke_result_t<Body&>>
    R run(std::string_view member, Body&& body, std::type_identity_t<R> failure = R{}) {
        const win::RegistryReadScope oneLook;
        return ClassFrame::run<outcome>(member, std::forward<Body>(body), std::move(failure));
    }
    template <Outcome outcome = Outcome::Untouched, class Body, class Tail, class R = std::invoke_result_t<Body&>>
    R run(std::string_view member, Body&& body, std::type_identity_t<R> failure, Tail&& tail) {
        const win::RegistryReadScope oneLook;
        return ClassFrame::run<outcome>(member, std::forward<Body>(body), std::move(failure), std::forward<Tail>(tail));
    }

    // As run, with the location given whole, for the members whose location names another class.
    template <Outcome outcome = Outcome::Untouched, class Body, class R = std::invoke_result_t<Body&>>
    R runAt(const std::string& where, Body&& body, std::type_identity_t<R> failure = R{}) {
        const win::RegistryReadScope oneLook;
        return ClassFrame::runAt<outcome>(where, std::forward<Body>(body), std::move(failure));
    }
    template <Outcome outcome = Outcome::Untouched, class Body, class Tail, class R = std::invoke_result_t<Body&>>
    R runAt(const std::string& where, Body&& body, std::type_identity_t<R> failure, Tail&& tail) {
        const win::RegistryReadScope oneLook;
        return ClassFrame::runAt<outcome>(where, std::forward<Body>(body), std::move(failure),
                                          std::forward<Tail>(tail));
    }

    // The list a business object of that class gives; Nothing is its failure, raised again with its error.
    template <class I, class List>
    auto listOrFailure(const std::string& progId, List&& list) {
        const auto business = create<I>(progId);
        auto rows = list(*business);
        if (!rows) raiseBusinessFailure(*business);
        return rows;
    }

    using Source = utility::FailureSource;
    // Raises another object's reported failure again (utility::raiseFailureOf): its number and description,
    // with its location (or nothing) as source. A failure reported with number 0 is raised as error 5 with
    // that location.
    [[noreturn]] static void raiseBusinessFailure(const IKxFrame& other, Source source = Source::Location);
};

}  // namespace kx::ui
