/*
 * Passes a component's enabling, delayed calls and sequences on to its world, which does the
 * scheduling. Operation names given as strings are looked up in the component's class here, and a
 * miss is logged and dropped; the typed forms arrive already resolved. Most of it goes through
 * owner_ or class_, so both must be set first.
 */
#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace bv {

Component::~Component() = default;

const Clock& Component::time() const { return world().clock(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on || destroyPending_) return;
    // Stored before the world is told, and also while the object is inactive, when nothing else
    // happens.
    enabled_ = on;
    if (!owner_->activeInHierarchy()) return;
    if (on) world().ActivateComponent(this);
    else world().DeactivateComponent(this);
}

namespace {
// Unknown operations are reported once per class and name, then ignored quietly.
void WarnUnknownOperation(const Component& c, std::string_view op, const char* how) {
    // The key leaves out the object, so the message names only the first one that asked.
    LogOnce(LogLevel::Warning, "no operation|" + c.className() + "." + std::string(op),
            std::string(how) + ": " + c.className() + " has no operation \"" + std::string(op) + "\" (on '" +
                c.gameObject().name + "')");
}
}  // namespace

void Component::Invoke(std::string_view op, float seconds) {
    const Operation* o = class_->FindOperation(op);
    if (!o) return WarnUnknownOperation(*this, op, "Invoke");
    world().ScheduleCall(*this, o, seconds);
}

void Component::CancelInvoke() { world().CancelCalls(*this, {}, true); }
void Component::CancelInvoke(std::string_view op) { world().CancelCalls(*this, op, false); }
bool Component::IsInvoking(std::string_view op) const { return world().HasCalls(*this, op); }

void Component::ScheduleCall(const Operation* op, float seconds) { world().ScheduleCall(*this, op, seconds); }
// Goes by name as the string form does, so for an operation registered as "Win", both forms cancel
// the same calls.
void Component::CancelCalls(const Operation* op) { world().CancelCalls(*this, op->name, false); }
bool Component::HasCalls(const Operation* op) const { return world().HasCalls(*this, op->name); }

void Component::ReportUnregistered(const char* how) const {
    LogOnce(LogLevel::Error, "unregistered|" + className() + "." + how,
            std::string(how) + ": a member function that is not a registered operation of " + className() +
                " (on '" + gameObject().name + "'); list it with Operation in " + className() + "::Reflect");
}

SequenceId Component::StartSequence(Sequence sequence) { return world().StartSequence(*this, std::move(sequence)); }
void Component::StopSequence(SequenceId id) { world().StopSequence(id); }
void Component::StopAllSequences() { world().StopSequencesOf(*this); }

bool Component::Call(std::string_view op, const Value& arg) {
    const Operation* o = class_->FindOperation(op);
    if (!o) {
        WarnUnknownOperation(*this, op, "Call");
        return false;
    }
    // True is returned once the operation was found, even if it threw inside the guard.
    world().Guard(*this, o->name.c_str(), [&] { o->call(*this, arg); });
    return true;
}

}  // namespace bv
