// The class frame: what every class of every component has in common. It holds the class's
// DLLName, Error and Success, makes the error object through the factory (when first needed: most
// objects never fail, and the executors are made for every call), records failures with SetError,
// and runs each operation under the one failure path.
//
// A class derives from ClassFrame and from its interface, names itself once, and writes each
// operation as its location and its body; the frame does the rest:
//
//     class AppIni : public ClassFrame, public IAppIni {
//     public:
//         AppIni() : ClassFrame({"AppIni"}) {}
//
//         std::string GetData(const std::shared_ptr<IKxSession>& p_Session, const std::string& app, ...) {
//             return run("GetData", [&] {
//                 auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
//                 ...
//                 if (!data->Success()) raiseFailureOf(*data);  // location "AppIni::GetData <data's location>"
//                 if (notFound) raiseMessage(p_Session, 11801, "No row found in Appini for @1, @2, @3",
//                                            {{Variant(app), ...}});
//                 return value;
//             });
//         }
//
//         const DispatchTable& dispatchTable() const override {
//             static const DispatchTable table =
//                 Dispatch<AppIni>().extends(frameMembers()).method("GetData", &AppIni::GetData).build();
//             return table;
//         }
//     };
//     KX_REGISTER_CLASS("KxUtility03.AppIni", AppIni);
//
// run() gives back what the body returns and sets Success True; when the body raises anything,
// it records the error under "AppIni::GetData" + " " + the error's source, sets Success False and
// gives the failure result (the result type's empty value, or the one passed after the body).
// Nothing is raised to the caller. run<Outcome::FailureOnly> leaves setting Success True to the
// body; run<Outcome::Untouched> never touches Success. A last argument `tail` runs on the failure
// path after the error is recorded, with its own errors ignored (event-log entries, flags; a transaction
// is bracketed by inTransaction instead).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxUtility03.h"

namespace kx::utility {

// The title that every class of KxUtility03 returns from DLLName.
inline constexpr std::string_view kUtilityTitle = "Velmora Utility 03";

// The error being handled, in the shape of a raised error; call only inside a catch block.
ComError currentError();

// What raiseFailureOf gives as the source of the failure it passes on.
enum class FailureSource {
    Location,  // the other's location: the location recorded next reads the operation's own, a blank and the other's
    Empty,     // nothing: the location recorded next is the operation's own and a blank (the data layers' callers)
};
// What raiseFailureOf does with a failure reported without a number.
enum class FailureNumber {
    AsReported,         // passes 0 on
    ZeroAsInvalidCall,  // error 5 with its text and the other's location, as Err.Raise 0 does (the facade)
};

// Passes on another object's reported failure: its number and description, with its location (or
// nothing) as source. An object without an error object raises 91.
[[noreturn]] void raiseFailureOf(const IKxFrame& other, FailureSource source = FailureSource::Location,
                                 FailureNumber number = FailureNumber::AsReported);

// Commits the caller's transaction on a kept-connection executor; a commit the database refuses is
// passed on as raiseFailureOf does, so the operation fails (and its failure path rolls back) instead
// of reporting work that was thrown away.
void commitOrRaise(IMDataAccess& data);

// Opens a kept-connection executor on a database: ConnString takes the string and ConnectionOpen opens
// it. A connection that does not open is passed on as raiseFailureOf does.
void openConnection(IMDataAccess& data, const std::string& connectionString);

// The object a reference holds; error 91 (object variable not set) when it holds none, as a call
// on Nothing raises.
template <class T>
T& required(const std::shared_ptr<T>& object) {
    if (!object) raiseVbError(vbErrObjectNotSet);
    return *object;
}

// Runs f and drops whatever it raises: the part of a failure path after the error is recorded.
template <class F>
void ignoringErrors(F&& f) noexcept {
    try {
        f();
    } catch (...) {}
}

// Runs work in one transaction on an open kept-connection executor: begins, runs work, commits through
// commitOrRaise and gives back what work gives back. On any failure it rolls back (its own errors
// ignored) and passes the failure on unchanged, so the caller's failure path records it as raised.
template <class Work>
std::invoke_result_t<Work&> inTransaction(IMDataAccess& data, Work&& work) {
    data.BeginTrans();
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            commitOrRaise(data);
        } else {
            auto result = work();
            commitOrRaise(data);
            return result;
        }
    } catch (...) {
        ignoringErrors([&] { data.RollbackTrans(); });
        throw;
    }
}

class ClassFrame : public virtual IKxFrame, public virtual IKxOutcome {
public:
    enum class ConstructionFailure {
        Record,  // the error object is made when first needed; when it cannot be, the object has none
                 // (SetError has nowhere to write)
        Raise,   // the error object is made at construction, and the creation fails with its error, unchanged
    };
    // How a class names itself: ClassFrame({"AppIni"}) in this library; another library gives its
    // own title ({"Borg", "Velmora Common Ordavia Library 03"}).
    struct Identity {
        std::string name;  // the class part of every location: "AppIni" gives "AppIni::GetData"
        std::string title = std::string(kUtilityTitle);  // DLLName: the library's title
        ConstructionFailure onConstructionFailure = ConstructionFailure::Record;
    };

    std::string DLLName() const override { return identity_.title; }
    std::shared_ptr<IKxError> Error() const override { return madeError(); }
    bool Success() const override { return success_; }

    // Dispatch entries for DLLName, Error and Success, to extend a class's own table with.
    static const DispatchTable& frameMembers();
    // The same without Success, for the classes that report through their results only.
    static const DispatchTable& frameMembersWithoutSuccess();

protected:
    enum class Outcome {
        Reported,     // True when the body completes, False on failure
        FailureOnly,  // False on failure; the body sets True where its class says so
        Untouched,    // neither
    };

    explicit ClassFrame(Identity identity);

    template <Outcome outcome = Outcome::Reported, class Body, class R = std::invoke_result_t<Body&>>
    R run(std::string_view member, Body&& body, std::type_identity_t<R> failure = R{}) {
        return run<outcome>(member, std::forward<Body>(body), std::move(failure), [] {});
    }

    template <Outcome outcome = Outcome::Reported, class Body, class Tail, class R = std::invoke_result_t<Body&>>
    R run(std::string_view member, Body&& body, std::type_identity_t<R> failure, Tail&& tail) {
        return runLocated<outcome>([&] { return location(member); }, std::forward<Body>(body), std::move(failure),
                                   std::forward<Tail>(tail));
    }

    // As run, with the location given whole, for the few operations whose recorded location is not
    // "Class::Member" (DataSource's "DataSource:GetIniInfo").
    template <Outcome outcome = Outcome::Reported, class Body, class R = std::invoke_result_t<Body&>>
    R runAt(const std::string& where, Body&& body, std::type_identity_t<R> failure = R{}) {
        return runAt<outcome>(where, std::forward<Body>(body), std::move(failure), [] {});
    }

    template <Outcome outcome = Outcome::Reported, class Body, class Tail, class R = std::invoke_result_t<Body&>>
    R runAt(const std::string& where, Body&& body, std::type_identity_t<R> failure, Tail&& tail) {
        return runLocated<outcome>([&] { return where; }, std::forward<Body>(body), std::move(failure),
                                   std::forward<Tail>(tail));
    }

    // The one failure path; the location is composed only when there is a failure to record.
    template <Outcome outcome, class Locate, class Body, class Tail, class R = std::invoke_result_t<Body&>>
    R runLocated(Locate&& locate, Body&& body, std::type_identity_t<R> failure, Tail&& tail) {
        try {
            R result = body();
            if constexpr (outcome == Outcome::Reported) success_ = true;
            return result;
        } catch (...) {
            const ComError e = currentError();
            SetError(locate(), e.number(), e.description(), e.source());
            ignoringErrors([&] {
                if constexpr (outcome != Outcome::Untouched) success_ = false;
                tail();
            });
            return failure;
        }
    }

    // Records a failure: Number, Description, and Location = location + " " + source. Never raises.
    void SetError(std::string_view location, std::int32_t number, const std::string& description,
                  const std::string& source);
    // The description as SetError stores it; the executors clean provider texts here.
    virtual std::string recordedDescription(const std::string& description) const { return description; }
    // Records another object's reported failure (an executor's) at the member's location. An object
    // that holds no error object (the error component could not be made) raises 91 instead, so the
    // operation fails by the frame's one failure path.
    void recordFailureOf(std::string_view member, const IKxFrame& other);

    void setSuccess(bool value) { success_ = value; }
    // For the classes whose callers may hand them another error object to fill.
    void replaceError(std::shared_ptr<IKxError> error) {
        error_ = std::move(error);
        errorMade_ = true;
    }
    std::string location(std::string_view member) const;

    // Writes one error entry to the application event log through "KxUtility03.NTLog" (made through the
    // factory). Raises when the log object cannot be made.
    void logEvent(const std::string& entry);
    // Writes a failure to the event log as "<location> :: <description>". Never raises.
    void logFailure(const std::string& fullLocation, const std::string& description) noexcept;
    // The same for the failure recorded last (Error's Location and Description); nothing without an error object.
    void logFailure() noexcept;

    // The object factory, made when first needed and kept for the object's life.
    ICFactory& factory();
    // Creates a class of the system through the factory, held through interface I.
    template <class I>
    std::shared_ptr<I> create(const std::string& progId) {
        return queryInterface<I>(factory().KxCreateObject(progId));
    }

    // A message text in the session's language, through the error object (Part of raising one's own error).
    std::string messageText(const std::shared_ptr<IKxSession>& session, std::int16_t message,
                            const std::string& defaultText, const ParamArray& args = {});
    // Raises the class's own error: number vbObjectError + message, empty source, the message text.
    [[noreturn]] void raiseMessage(const std::shared_ptr<IKxSession>& session, std::int16_t message,
                                   const std::string& defaultText, const ParamArray& args = {});

private:
    IKxError& errorObject() const;
    // The error object, made once through the factory; null when it could not be made.
    const std::shared_ptr<IKxError>& madeError() const;
    void makeError() const;

    Identity identity_;
    mutable std::shared_ptr<ICFactory> factory_;
    mutable std::shared_ptr<IKxError> error_;
    mutable bool errorMade_ = false;  // the one attempt to make error_ has been made
    bool success_ = false;
};

}  // namespace kx::utility
