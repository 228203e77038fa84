// The frame contract, one row per rule: what a small fixture does over a few frames, written as a
// log of events that each row compares with what the engine promises.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/test_support.h"

namespace bv {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Points at the log of the fixture now alive, and is null otherwise. Hooks have no access to the
// fixture, so they write through this pointer, and a note made without a fixture is dropped.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

// Notes every hook it receives, and runs a scripted action at chosen hooks.
struct Probe : Behaviour {
    std::string label = "p";
    // Each hook writes its note before it runs the script, so whatever the script causes appears
    // after the hook's own line. An empty function means there is nothing to run.
    std::function<void(Probe&)> onStart, onUpdate, onAwake, onEnable, onDisable, onDestroy;
    void Awake() override { Note(label + ".Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Note(label + ".OnEnable"); if (onEnable) onEnable(*this); }
    void Start() override { Note(label + ".Start"); if (onStart) onStart(*this); }
    void Update() override { Note(label + ".Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { Note(label + ".Late"); }
    void OnDisable() override { Note(label + ".OnDisable"); if (onDisable) onDisable(*this); }
    void OnDestroy() override { Note(label + ".OnDestroy"); if (onDestroy) onDestroy(*this); }
    void Ping() { Note(label + ".Ping"); }
    void Pong() { Note(label + ".Pong"); }
    // Not listed in Reflect on purpose: one row needs a member function that exists but is no
    // registered operation.
    void Unlisted() { Note(label + ".Unlisted"); }
    void Throw() { throw std::runtime_error("boom"); }
    // The part before the first wait runs inside StartSequence itself. With a wait of 0.1, step2
    // is due 0.1 s after the start and step3 0.1 s after that.
    Sequence Steps(float wait) {
        Note(label + ".step1");
        co_await WaitSeconds(wait);
        Note(label + ".step2");
        co_await WaitSeconds(wait);
        Note(label + ".step3");
    }
    Sequence RealSteps() {
        co_await WaitRealSeconds(0.05f);
        Note(label + ".real");
    }
    Sequence TwoFrameEnds() {
        co_await EndOfFrame();
        Note(label + ".eof1");
        co_await EndOfFrame();
        Note(label + ".eof2");
    }
    Sequence Child() {
        Note(label + ".child");
        co_await WaitSeconds(0.1f);
        Note(label + ".child done");
    }
    // Awaiting Child runs it as part of this sequence. The line after it waits until the child has
    // finished, and stopping this sequence drops the child too.
    Sequence Parent() {
        co_await Child();
        Note(label + ".parent done");
        co_await WaitUntil([this] { return ready; });
        Note(label + ".ready");
    }
    bool ready = false;
    Sequence WaitThrowing() {
        // A local of a coroutine lives as long as the sequence, so the condition may hold it by
        // reference across frames.
        int asked = 0;
        co_await WaitUntil([&asked]() -> bool {
            if (++asked > 1) throw std::runtime_error("no condition");  // not at the first look
            return false;
        });
        Note(label + ".after wait");
    }
    Sequence EndOfFrameFirst() {
        Note(label + ".first");
        co_await EndOfFrame();
        Note(label + ".second");
    }
    // Switches off its own object while running. The step in progress cannot be cut short, so the
    // sequence ends only at its next wait.
    Sequence HideSelfMidStep() {
        Note(label + ".before");
        gameObject().SetActive(false);
        Note(label + ".after");  // the rest of the step still runs
        co_await NextFrame();
        Note(label + ".never");
    }
    static void Reflect(ClassInfo<Probe>& c) {
        c.Operation("Ping", &Probe::Ping).Operation("Pong", &Probe::Pong).Operation("Throw", &Probe::Throw);
    }
};
BV_REGISTER_COMPONENT(Probe);

// Minimal hooks only: has Update, nothing else.
struct Quiet : Behaviour {};
BV_REGISTER_COMPONENT(Quiet);

// Registers nothing but its order. Ping and Pong must reach it from Probe, which the last row of
// the table checks.
struct Early : Probe {
    static void Reflect(ClassInfo<Early>& c) { c.ExecutionOrder(-10); }
};
BV_REGISTER_COMPONENT(Early);

// Counts physics steps.
struct Stepper : Behaviour {
    std::string label = "s";
    std::function<void(Stepper&)> onFixed;
    void Start() override { Note(label + ".Start"); }
    void FixedUpdate() override {
        Note(label + ".Fixed");
        if (onFixed) onFixed(*this);
    }
};
BV_REGISTER_COMPONENT(Stepper);

// Stands in for the physics service: each step it delivers to its target, as triggers are, then
// runs what a trigger handler would.
struct Deliverer : Service {
    Ref<Component> target;
    std::function<void()> handler;
    void FixedStep(float) override {
        // A trigger is delivered only to a target that is active and enabled. The note then tells
        // whether the target had its Start by that time.
        if (Component* c = target.get(); c && c->isActiveAndEnabled())
            Note(c->started() ? "delivered after Start" : "delivered before Start");
        // The handler is taken out before it runs, so it runs in one physics step only.
        if (auto h = std::exchange(handler, nullptr)) h();
    }
};

// Order matters here. The world is declared last and so is destroyed first, while the event list
// and the log capture still exist for hooks that run during its teardown.
struct Fixture {
    std::vector<std::string> events;
    test::LogCapture log;
    World world;
    Fixture() { g_events = &events; }
    // This runs before the members are destroyed, so what the dying world's hooks note is dropped
    // rather than added to the events.
    ~Fixture() { g_events = nullptr; }
    // Builds a scene with exactly one root object. Rows that count objects after a switch rely on
    // that and expect 1.
    Scene* Staged(std::string_view name) {
        Scene* s = world.CreateStagingScene(std::string(name));
        world.CreateObjectIn(*s, std::string(name) + " root");
        return s;
    }
    // The object is switched off while the component is added, so Awake is held back until the
    // label is set. Otherwise the first events would carry the default label "p". With active
    // false it stays off and no hook has run yet.
    Probe* Make(const std::string& label, bool active = true, GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(label, parent);
        go->SetActive(false);
        auto* p = go->AddComponent<Probe>();
        p->label = label;
        go->SetActive(active);
        return p;
    }
};

using Events = std::vector<std::string>;

// An event is kept when it contains any of the '|'-separated fragments (an empty filter keeps all).
bool Matches(const std::string& event, const std::string& filter) {
    size_t from = 0;
    while (true) {
        const size_t bar = filter.find('|', from);
        // When there is no further bar, the length passed is npos and the last piece runs to the
        // end of the filter.
        if (event.find(filter.substr(from, bar == std::string::npos ? bar : bar - from)) != std::string::npos)
            return true;
        if (bar == std::string::npos) return false;
        from = bar + 1;
    }
}

// The filter removes events the rule is not about. What is left must equal the expected list in
// order and number, so an unwanted extra event has to match the filter in order to be noticed.
struct Row {
    const char* rule;
    std::function<void(Fixture&)> run;
    std::string filter;
    Events expected;
};

TEST(FrameContract, Table) {
    const std::vector<Row> rows = {
        {"hooks on first activation: Awake, OnEnable, then Start and Update next frame, Late after",
         [](Fixture& f) {
             // Make already runs Awake and OnEnable, during activation. The single step adds the
             // other three.
             f.Make("a");
             f.world.Step(kDt);
         },
         "a.", {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Late"}},
        {"an object inactive at creation is created at its first activation",
         [](Fixture& f) {
             Probe* p = f.Make("a", false);
             f.world.Step(kDt);
             Note("--");
             p->gameObject().SetActive(true);
             f.world.Step(kDt);
         },
         "", {"--", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Late"}},
        {"a component enabled by another gets its first frame at the next pass",
         [](Fixture& f) {
             Probe* b = f.Make("b", false);
             b->SetEnabled(false);
             b->gameObject().SetActive(true);
             Probe* a = f.Make("a");
             // b is enabled in the middle of the first frame's Update pass and is not picked up by
             // it. Its Start waits for the second frame, so two frames give b only one Update.
             a->onUpdate = [b](Probe& self) {
                 b->SetEnabled(true);
                 self.onUpdate = nullptr;
             };
             f.world.StepFrames(2, kDt);
         },
         "b.", {"b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.Late"}},
        {"execution order first, then activation order",
         [](Fixture& f) {
             // x is activated first. If order of activation alone counted, its Start would come
             // first, but Early's order of -10 puts e ahead.
             f.Make("x");
             GameObject* go = f.world.CreateObject("e");
             go->SetActive(false);
             go->AddComponent<Early>()->label = "e";
             go->SetActive(true);
             f.world.Step(kDt);
         },
         ".Start", {"e.Start", "x.Start"}},
        {"destruction takes effect at the end of the frame; the rest of the caller runs",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             f.world.Step(kDt);
             a->onUpdate = [](Probe& self) {
                 self.world().Destroy(&self.gameObject());
                 Note("after destroy");
             };
             f.world.Step(kDt);
             // A further frame, to show that a destroyed object adds no more events.
             f.world.Step(kDt);
         },
         "", {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Late", "a.Update", "after destroy", "a.Late",
              "a.OnDisable", "a.OnDestroy"}},
        {"a delayed call and the delayed destruction of its object falling due together: the call runs",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             // The destruction is asked for before the call and both are due at 0.5 s. The call
             // must still find its object alive.
             f.world.Destroy(&a->gameObject(), 0.5f);
             a->Invoke("Ping", 0.5f);
             f.world.StepSeconds(0.6f, kDt);
         },
         "a.P", {"a.Ping"}},
        {"a sequence started after a destroy request still runs its first step",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             // Asked for between frames, so the object lasts until the end of the next one. That
             // frame is about 0.017 s long and the wait is 0.1 s, so only step1 appears.
             f.world.Destroy(&a->gameObject());
             a->StartSequence(a->Steps(0.1f));
             f.world.StepSeconds(0.5f, kDt);
         },
         ".step", {"a.step1"}},
        {"a sequence belongs to the component it is started on, not the caller",
         [](Fixture& f) {
             Probe* owner = f.Make("owner");
             Probe* caller = f.Make("caller");
             // The caller starts the sequence on owner and then destroys itself. All three steps
             // must still run, as only the life of the owner counts.
             caller->onStart = [owner](Probe& self) {
                 owner->StartSequence(owner->Steps(0.1f));
                 self.world().Destroy(&self.gameObject());
             };
             f.world.StepSeconds(0.5f, kDt);
         },
         ".step", {"owner.step1", "owner.step2", "owner.step3"}},
        {"deactivation mid-step: the rest of the step runs, later resumptions do not",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             // By the time this returns, the object has already been switched off by the
             // sequence's first step.
             a->StartSequence(a->HideSelfMidStep());
             // The object is active again before any frame runs, yet "never" does not appear: the
             // sequence was ended by the deactivation, not paused. Awake is not repeated, while
             // OnEnable is.
             a->gameObject().SetActive(true);
             f.world.StepFrames(3, kDt);
         },
         "a.", {"a.Awake", "a.OnEnable", "a.before", "a.OnDisable", "a.after", "a.OnEnable", "a.Start", "a.Update",
                "a.Late", "a.Update", "a.Late", "a.Update", "a.Late"}},
        {"deactivation stops sequences but not delayed calls",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->StartSequence(a->Steps(0.1f));
             a->Invoke("Ping", 0.1f);
             // Both waits are due at 0.1 s with the object switched off. Ping still arrives, step2
             // does not.
             a->gameObject().SetActive(false);
             f.world.StepSeconds(0.5f, kDt);
         },
         "a.", {"a.Awake", "a.OnEnable", "a.step1", "a.OnDisable", "a.Ping"}},
        {"scaled waits hold at time scale 0; every-frame hooks still run",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->StartSequence(a->Steps(0.1f));
             a->Invoke("Ping", 0.1f);
             f.world.SetTimeScale(0);
             // Thirty frames are half a second of real time, well past the 0.1 s waits, and
             // nothing falls due because scaled time stands still.
             f.world.StepFrames(30, kDt);
             Note(f.world.clock().deltaTime == 0 ? "dt 0" : "dt not 0");
             f.world.SetTimeScale(1);
             // Long enough for the first wait of 0.1 s but not for the second, which ends at 0.2
             // s, so step3 is missing. Ping and step2 fall due together, and the delayed call
             // comes first.
             f.world.StepSeconds(0.15f, kDt);
         },
         "a.s|dt|Ping", {"a.step1", "dt 0", "a.Ping", "a.step2"}},
        {"real-time waits go on while paused",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             f.world.SetTimeScale(0);
             a->StartSequence(a->RealSteps());
             f.world.StepSeconds(0.1f, kDt);
         },
         ".real", {"a.real"}},
        {"every timed wait lasts at least one frame, even a wait of 0",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             f.world.Step(kDt);
             a->onUpdate = [](Probe& self) {
                 self.onUpdate = nullptr;
                 // The first step runs inside this call, before the frame number is noted. With a
                 // wait of 0, each later step still moves to a frame of its own instead of running
                 // on in this one.
                 self.StartSequence(self.Steps(0));
                 Note("frame " + std::to_string(self.time().frameCount));
             };
             f.world.Step(kDt);
             Note("frame end");
             f.world.Step(kDt);
             Note("frame end");
             f.world.Step(kDt);
         },
         "step|frame", {"a.step1", "frame 2", "frame end", "a.step2", "frame end", "a.step3"}},
        {"same-name delayed calls stack; due together they run in scheduling order",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             Probe* b = f.Make("b");
             // The order a, b, a shows that calls due together are not grouped by component, and
             // that the second Ping of a does not replace the first.
             a->Invoke("Ping", 0.3f);
             b->Invoke("Ping", 0.3f);
             a->Invoke("Ping", 0.3f);
             f.world.StepSeconds(0.5f, kDt);
         },
         ".Ping", {"a.Ping", "b.Ping", "a.Ping"}},
        {"an exception in a hook or a delayed call is logged and the frame goes on",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
             // Due once, so it fails once, while the Update above fails in each of the two frames:
             // hence the counts 1 and 2.
             a->Invoke("Throw", 0);
             f.Make("b");
             f.world.StepFrames(2, kDt);
             // The message names class, hook and object, so the count cannot include an error from
             // the delayed call.
             Note(f.log.Count(LogLevel::Error, "exception in Probe.Update on 'a': boom") == 2 ? "update logged" : "?");
             Note(f.log.Count(LogLevel::Error, "exception in Probe.Throw on 'a': boom") == 1 ? "call logged" : "?");
         },
         "b.Update|logged", {"b.Update", "b.Update", "update logged", "call logged"}},
        {"end-of-frame waits: after the late hooks; a second one waits for the next frame",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             f.world.Step(kDt);
             a->onUpdate = [](Probe& self) {
                 self.onUpdate = nullptr;
                 // Started during Update, so the first wait ends after the late hooks of this same
                 // frame. The second wait is reached at that point and must not end again at once.
                 self.StartSequence(self.TwoFrameEnds());
             };
             f.world.StepFrames(3, kDt);
         },
         "Update|Late|eof", {"a.Update", "a.Late", "a.Update", "a.Late", "a.eof1", "a.Update", "a.Late", "a.eof2",
                             "a.Update", "a.Late"}},
        {"a sequence awaits another as part of itself, then a condition; stopping drops both",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             Probe* b = f.Make("b");
             a->StartSequence(a->Parent());
             SequenceId id = b->StartSequence(b->Parent());
             f.world.Step(kDt);
             // b's child is still in its 0.1 s wait. Stopping the parent by its id has to end the
             // child as well, so "b.child done" never appears.
             b->StopSequence(id);
             f.world.StepSeconds(0.2f, kDt);
             // By now the child has finished and a's parent is held only by its condition, which
             // is looked at again in the next frame.
             a->ready = true;
             f.world.Step(kDt);
         },
         "child|parent|ready", {"a.child", "b.child", "a.child done", "a.parent done", "a.ready"}},
        {"an object that destroys itself at creation never gets its first frame",
         [](Fixture& f) {
             GameObject* go = f.world.CreateObject("dup");
             go->SetActive(false);
             auto* p = go->AddComponent<Probe>();
             p->label = "dup";
             // The request is made in Awake, and OnEnable still follows. The object is gone at the
             // end of the first frame, without Start or Update.
             p->onAwake = [](Probe& self) { self.world().Destroy(&self.gameObject()); };
             go->SetActive(true);
             f.world.StepFrames(2, kDt);
         },
         "dup.", {"dup.Awake", "dup.OnEnable", "dup.OnDisable", "dup.OnDestroy"}},
        {"a delayed call to an undefined operation warns once and does nothing",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->Invoke("changeplayer", 0.1f);
             a->Invoke("changeplayer", 0.1f);
             f.world.StepSeconds(0.3f, kDt);
             // Two calls were set and the warning is counted once. The filter "1" picks out just
             // this count.
             Note(std::to_string(f.log.Count(LogLevel::Warning, "no operation \"changeplayer\"")));
         },
         "1", {"1"}},
        {"a typed delayed call runs the registered operation of that member function; cancelling by member",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->Invoke(&Probe::Ping, 0.1f);
             a->Invoke(&Probe::Pong, 0.1f);
             // Set by name with a different delay. The cancel below goes by member function and
             // must remove this one too, since both forms lead to the same operation.
             a->Invoke("Pong", 0.2f);
             Note(a->IsInvoking(&Probe::Pong) ? "pong pending" : "?");
             a->CancelInvoke(&Probe::Pong);
             Note(a->IsInvoking(&Probe::Pong) ? "?" : "pong cancelled");
             Note(a->IsInvoking(&Probe::Ping) ? "ping pending" : "?");
             f.world.StepSeconds(0.3f, kDt);
         },
         "ing|ong", {"pong pending", "pong cancelled", "ping pending", "a.Ping"}},
        {"a typed delayed call of a member function that is not an operation is an error, logged once",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->Invoke(&Probe::Unlisted, 0.1f);
             a->Invoke(&Probe::Unlisted, 0.1f);
             // Nothing is queued for an unregistered function, so there is nothing pending even
             // before time moves on.
             Note(a->IsInvoking(&Probe::Unlisted) ? "?" : "not pending");
             f.world.StepSeconds(0.3f, kDt);
             Note(std::to_string(f.log.Count(LogLevel::Error, "Invoke: a member function that is not a registered "
                                                              "operation of Probe (on 'a')")));
         },
         "Unlisted|pending|1", {"not pending", "1"}},
        {"a condition that throws ends its sequence with one error",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->StartSequence(a->WaitThrowing());
             // The condition throws the second time it is asked. The further frames show that it
             // is not asked again, as that would add more errors.
             f.world.StepFrames(5, kDt);
             Note(std::to_string(f.log.Count(LogLevel::Error, "exception in Probe.WaitUntil on 'a': no condition")));
         },
         "after|1|0", {"1"}},
        {"an exception escaping a step is logged and ends the sequence",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->onStart = [](Probe& self) {
                 // The component comes in as a parameter, not a capture. A coroutine keeps its
                 // parameters, but captures stay in the lambda object, which here is gone once
                 // this statement ends.
                 self.StartSequence([](Probe& p) -> Sequence {
                     Note(p.label + ".before throw");
                     co_await NextFrame();
                     throw std::runtime_error("mid-sequence");
                 }(self));
             };
             f.world.StepFrames(4, kDt);
             Note(std::to_string(f.log.Count(LogLevel::Error, "exception in Probe.sequence on 'a': mid-sequence")));
         },
         "throw|1|0", {"a.before throw", "1"}},
        {"a sequence cannot start on an inactive object: a warning, no step",
         [](Fixture& f) {
             Probe* a = f.Make("a", false);
             // Calling Steps only creates the sequence and runs none of its body, so a refused
             // start leaves no "step1". The refusal shows as an id that tests false.
             Note(a->StartSequence(a->Steps(0.1f)) ? "started" : "refused");
             Note(std::to_string(f.log.Count(LogLevel::Warning, "a sequence of Probe was not started: 'a' is inactive")));
         },
         "step|refused|started|1", {"refused", "1"}},
        {"a sequence started after a destroy request whose first wait is the frame's end runs only its first step",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             f.world.Step(kDt);
             f.world.Destroy(&a->gameObject());
             // The first step runs at once. Its wait would end at the end of the very frame that
             // removes the object, so "second" is never reached.
             a->StartSequence(a->EndOfFrameFirst());
             f.world.StepFrames(2, kDt);
         },
         "first|second", {"a.first"}},
        {"Destroy(object, 0) lands when Destroy(object) does: at the end of this frame",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             Probe* b = f.Make("b");
             f.world.Step(kDt);
             a->onUpdate = [b](Probe& self) {
                 self.onUpdate = nullptr;
                 self.world().Destroy(&self.gameObject());
                 self.world().Destroy(&b->gameObject(), 0);
             };
             f.world.Step(kDt);
             Note("frame end");
         },
         "OnDestroy|frame end", {"a.OnDestroy", "b.OnDestroy", "frame end"}},
        {"NaN and negative delays count as 0: the call runs next frame, not in the frame that set it",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             f.world.Step(kDt);
             a->onUpdate = [](Probe& self) {
                 self.onUpdate = nullptr;
                 // Both delays count as 0, and a delay of 0 still means the next frame. That is
                 // why the marker comes before the two calls, which then run in the order they
                 // were set.
                 self.Invoke("Ping", std::numeric_limits<float>::quiet_NaN());
                 self.Invoke("Pong", -1);
             };
             f.world.Step(kDt);
             Note("frame end");
             f.world.Step(kDt);
         },
         "ing|ong|frame", {"frame end", "a.Ping", "a.Pong"}},
        {"frame times: NaN counts as 0; only the scaled step is clamped to 1/3 s, real time is real",
         [](Fixture& f) {
             f.world.Step(std::numeric_limits<float>::quiet_NaN());
             f.world.Step(-1);
             // A reference to the world's own clock, so the checks below read the values as they
             // stand after each later step.
             const Clock& c = f.world.clock();
             Note(c.time == 0 && c.unscaledTime == 0 ? "NaN and negative ignored" : "?");
             f.world.Step(2.0f);
             // The scaled clock is compared with a tolerance because 1/3 has no exact binary form.
             // The real-time values are exact, as 2.0 can be stored without rounding.
             Note(std::abs(c.time - 1.0 / 3.0) < 1e-6 && c.unscaledTime == 2.0 && c.unscaledDeltaTime == 2.0f
                      ? "scaled clamped, real kept"
                      : "?");
             f.world.Step(kDt);
             Note(std::isfinite(c.time) && c.time > 1.0 / 3.0 ? "clock runs on" : "?");
         },
         "", {"NaN and negative ignored", "scaled clamped, real kept", "clock runs on"}},
        {"a real-time wait keeps up after a stall longer than the clamp",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             f.world.Step(kDt);
             a->StartSequence([](Probe& p) -> Sequence {
                 co_await WaitRealSeconds(1.5f);
                 Note(p.label + ".after 1.5 s real");
             }(*a));
             // One frame of 2 s moves scaled time by only 1/3 s. The wait of 1.5 s ends in this
             // frame, which shows that it is measured in real time.
             f.world.Step(2.0f);
             Note("stall over");
             f.world.Step(kDt);
         },
         "real|stall", {"a.after 1.5 s real", "stall over"}},
        {"at most 8 physics steps per frame; the backlog is dropped",
         [](Fixture& f) {
             GameObject* go = f.world.CreateObject("s");
             go->AddComponent<Stepper>();
             f.world.Step(kDt);
             // Drops the events of the first frame, so only physics steps of the long frame are
             // counted.
             f.events.clear();
             f.world.Step(0.3f);  // 15 steps' worth
             Note("--");
             // Exactly one step's worth. If the steps left over from the long frame had been kept,
             // this frame would run several instead of one.
             f.world.Step(0.02f);
         },
         "Fixed|--", {"s.Fixed", "s.Fixed", "s.Fixed", "s.Fixed", "s.Fixed", "s.Fixed", "s.Fixed", "s.Fixed", "--",
                      "s.Fixed"}},
        {"first-frame pass before each physics step: what one step's triggers arm has its Start before the next",
         [](Fixture& f) {
             auto& physics = f.world.AddService<Deliverer>();
             GameObject* volume = f.world.CreateObject("v");
             volume->SetActive(false);
             auto* v = volume->AddComponent<Stepper>();
             v->label = "v";
             physics.target = v;
             // A frame of 1/60 s is shorter than the 0.02 s physics step, so no physics step runs
             // here and the handler set next waits for the following frame.
             f.world.Step(kDt);
             // Runs at the end of the first physics step, when v is still off and has been sent
             // nothing. v then has its Start and FixedUpdate in the second step, ahead of that
             // step's delivery.
             physics.handler = [volume] { volume->SetActive(true); };
             f.world.Step(0.04f);  // two steps
         },
         "v.|delivered", {"v.Start", "v.Fixed", "delivered after Start"}},
        {"first-frame pass before the physics of a step: what FixedUpdate arms has its Start first",
         [](Fixture& f) {
             auto& physics = f.world.AddService<Deliverer>();
             GameObject* volume = f.world.CreateObject("v");
             volume->SetActive(false);
             auto* v = volume->AddComponent<Stepper>();
             v->label = "v";
             physics.target = v;
             GameObject* go = f.world.CreateObject("s");
             // v is switched on while the FixedUpdate hooks are running, too late to get its own
             // in this step. It must still have its Start before the service delivers, so
             // "v.Fixed" is absent from the expected events.
             go->AddComponent<Stepper>()->onFixed = [volume](Stepper& self) {
                 volume->SetActive(true);
                 self.onFixed = nullptr;
             };
             f.world.Step(kDt);
             f.world.Step(0.02f);
         },
         "v.|delivered", {"v.Start", "delivered after Start"}},
        {"children reparented by a sibling's hooks: every child still gets its change",
         [](Fixture& f) {
             Probe* p = f.Make("p", false);
             Probe* a = f.Make("a", true, &p->gameObject());
             Probe* b = f.Make("b", true, &p->gameObject());
             f.Make("c", true, &p->gameObject());
             // Leaves the parent while the parent is going through its children to activate them.
             // If that pass simply counted positions, b would move into a's place and be skipped.
             a->onAwake = [](Probe& self) { self.gameObject().SetParent(nullptr); };
             p->gameObject().SetActive(true);
             Note("--");
             a->gameObject().SetParent(&p->gameObject());
             // Puts a back at the front, so that its departure in OnDisable shifts both b and c
             // during the pass that switches the children off.
             a->gameObject().SetSiblingIndex(0);
             a->onDisable = [](Probe& self) {
                 self.onDisable = nullptr;
                 self.gameObject().SetParent(nullptr);
             };
             p->gameObject().SetActive(false);
             Note(b->isActiveAndEnabled() ? "b still live" : "b off");
         },
         "Awake|OnDisable|--|b ", {"p.Awake", "a.Awake", "b.Awake", "c.Awake", "--", "p.OnDisable", "a.OnDisable",
                                   "b.OnDisable", "c.OnDisable", "b off"}},
        {"a child's OnDisable that switches its parent back on leaves the whole hierarchy active and live",
         [](Fixture& f) {
             Probe* p = f.Make("p");
             Probe* a = f.Make("a", true, &p->gameObject());
             Probe* b = f.Make("b", true, &p->gameObject());
             f.world.Step(kDt);
             a->onDisable = [p](Probe& self) {
                 self.onDisable = nullptr;
                 p->gameObject().SetActive(true);
             };
             p->gameObject().SetActive(false);
             // Drops everything noted during the switching, so that only the next frame's updates
             // are compared.
             f.events.clear();
             f.world.Step(kDt);
             Note(p->gameObject().activeInHierarchy() && a->isActiveAndEnabled() && b->isActiveAndEnabled()
                      ? "all active"
                      : "?");
         },
         "Update|all", {"p.Update", "a.Update", "b.Update", "all active"}},
        {"LoadNow from inside a hook is refused, logged, and happens at the end of the frame",
         [](Fixture& f) {
             f.world.SetSceneBuilder([&f](World&, std::string_view name, std::string&) { return f.Staged(name); });
             Probe* a = f.Make("a");
             f.world.Step(kDt);
             a->onUpdate = [](Probe& self) {
                 self.onUpdate = nullptr;
                 // A hook cannot switch scenes under its own feet: the call gives false and the
                 // rest of Update runs. The load is kept and carried out at the end of this step.
                 Note(self.world().LoadNow("next") ? "loaded at once" : "refused");
                 Note(self.label + ".rest of Update");
             };
             f.world.Step(kDt);
             Note(f.world.activeScene().name());
             Note(std::to_string(f.log.Count(LogLevel::Error, "LoadNow of \"next\" from inside a hook")));
         },
         "refused|loaded|rest|OnDestroy|next|1", {"refused", "a.rest of Update", "a.OnDestroy", "next", "1"}},
        {"a scene switch tears down until nothing is left, however long the destruction chain",
         [](Fixture& f) {
             f.world.SetSceneBuilder([&f](World&, std::string_view name, std::string&) { return f.Staged(name); });
             // The function holds itself by reference so that each new object gets the same hook.
             // It is therefore needed until the teardown is over, which LoadNow completes before
             // it returns.
             std::function<void(Probe&)> respawn = [&f, &respawn](Probe& self) {
                 // Reads the number after the first letter: "g7" gives 7, so the next object is
                 // "g8". The chain stops at 20.
                 const int n = std::stoi(self.label.substr(1));
                 if (n == 20) return;
                 Probe* next = f.Make("g" + std::to_string(n + 1));
                 next->onDestroy = respawn;
             };
             f.Make("g0")->onDestroy = respawn;
             // Called outside any hook, so the switch is done on return and the count can be read
             // at once. The one object left is the root of the new scene.
             f.world.LoadNow("next");
             Note("count " + std::to_string(f.world.objectCount()));
         },
         "g20.OnDestroy|count", {"g20.OnDestroy", "count 1"}},
        {"a destruction chain without end is cut off with an error and nothing of the scene is left",
         [](Fixture& f) {
             f.world.SetSceneBuilder([&f](World&, std::string_view name, std::string&) { return f.Staged(name); });
             int made = 0;
             // Never stops by itself: each destruction makes one more object, so made equals the
             // number of hooks that ran.
             std::function<void(Probe&)> respawn = [&f, &respawn, &made](Probe&) {
                 ++made;
                 f.Make("again")->onDestroy = respawn;
             };
             f.Make("g")->onDestroy = respawn;
             f.world.LoadNow("next");
             Note(f.world.activeScene().roots().size() == 1 ? "only the new scene" : "?");
             Note(f.world.objectCount() == 1 ? "nothing orphaned" : "?");
             // The object made by the hundredth hook is removed without its own hook running,
             // since that would raise the count to 101.
             Note(made == 100 ? "100 rounds" : std::to_string(made));
             Note(std::to_string(f.log.Count(LogLevel::Error, "destruction hooks kept creating objects")));
         },
         "only|orphaned|rounds|1", {"only the new scene", "nothing orphaned", "100 rounds", "1"}},
        {"a registered subclass has its base's fields and operations",
         [](Fixture& f) {
             GameObject* go = f.world.CreateObject("e");
             auto* e = go->AddComponent<Early>();
             e->label = "e";
             e->Invoke("Ping", 0.1f);
             // The pointer names the function in the base class, while the component is an Early.
             // The lookup has to find the operation that Early has from Probe.
             e->Invoke(&Probe::Pong, 0.1f);
             f.world.StepSeconds(0.2f, kDt);
             Note(std::to_string(f.log.Count(LogLevel::Warning, "has no operation")));
         },
         "ing|ong|0", {"e.Ping", "e.Pong", "0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row gets a new world, log and event list, so no object or message carries over from
        // one rule to the next.
        Fixture f;
        row.run(f);
        Events got;
        for (const auto& e : f.events)
            if (Matches(e, row.filter)) got.push_back(e);
        // Compares only after the whole row has run. The trace above adds the rule's text to a
        // failure, which is the way to tell the rows apart.
        EXPECT_EQ(got, row.expected);
    }
}

}  // namespace
}  // namespace bv
