// Test support: the base of the engine tests' stand-ins for the workflow mail. They answer the one-mail
// member each in their own way; the passes are no part of what the engine asks, so here they fail.
#pragma once
#include "Platform/com/VbErrors.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::test {

class NotifierDouble : public utility::ClassFrame, public IEmailNotifier {
public:
    NotifierDouble() : ClassFrame({"EmailNotifier"}) {}
    bool EmailNotification(const Variant&) override { return false; }
    bool EscalationAndEmail(const Variant&) override { return false; }
    std::shared_ptr<Collection> GetEBOList(std::int32_t, const Variant&) override { return nullptr; }
};

}  // namespace kx::test
