// Sequences: coroutines that the World resumes across frames. Each running sequence has a slot in a
// generational table (its SequenceId); waits park it in a heap (timed waits) or a list (next frame,
// end of frame, conditions) until it is due.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world_internal.h"

namespace bv {

using detail::Later;

// Takes over the coroutine and runs its first step before returning. An invalid sequence or an
// inactive owner gives an empty id; in the second case the coroutine is destroyed along with the
// parameter s.
SequenceId World::StartSequence(Component& owner, Sequence s) {
    if (!s.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        LogWarning("a sequence of " + owner.className() + " was not started: '" + owner.gameObject().name +
                   "' is inactive");
        return {};
    }
    const uint32_t idx = sequences_->Acquire();
    Sequence::Handle h = s.Release();
    h.promise().world = this;
    h.promise().slot = idx;
    SeqSlot& slot = (*sequences_)[idx];
    slot.stop = false;
    slot.owner = owner.handle();
    slot.root = h;
    slot.leaf = h;
    owner.sequences_.push_back(idx);
    // Taken before the first step: a sequence that never waits frees its slot in ResumeSlot, and
    // its id is then already stale.
    const SequenceId id{idx, sequences_->gen(idx)};
    ResumeSlot(idx);
    return id;
}

void World::ResumeSlot(uint32_t idx) {
    if (!sequences_->used(idx)) return;
    Component* owner = detail::ResolveComponent((*sequences_)[idx].owner);
    if (!owner) {
        FreeSlot(idx);
        return;
    }
    (*sequences_)[idx].running = true;
    // The leaf is the innermost awaited coroutine; when it ends, its final awaiter passes control
    // to the parent, so one resume can run several levels.
    const std::coroutine_handle<> leaf = (*sequences_)[idx].leaf;
    Guard(*owner, "sequence", [&] { leaf.resume(); });  // the coroutine keeps what it throws
    SeqSlot& slot = (*sequences_)[idx];  // the table may have grown while the sequence ran
    slot.running = false;
    auto root = Sequence::Handle::from_address(slot.root.address());
    if (root.done()) {
        // An error from a nested sequence is rethrown in its parent by await_resume and, if
        // uncaught there, ends up in the root's promise.
        if (std::exception_ptr error = root.promise().error)
            Guard(*owner, "sequence", [&] { std::rethrow_exception(error); });
        FreeSlot(idx);
    } else if (slot.stop) {
        FreeSlot(idx);
    }
}

// A parked sequence that is due. One whose owner is to be destroyed at the end of this frame goes
// no further: only the step it was started with runs after the request.
void World::ResumeParked(uint32_t idx, uint32_t gen) {
    // FreeSlot leaves entries in the heaps and lists; the generation check drops them here, even
    // when the slot has been reused.
    if (!sequences_->Valid(idx, gen)) return;
    const Component* owner = detail::ResolveComponent((*sequences_)[idx].owner);
    if (!owner || owner->destroyPending_ || DestroyRequested(owner->owner_)) return FreeSlot(idx);
    ResumeSlot(idx);
}

void World::FreeSlot(uint32_t idx) {
    if (!sequences_->used(idx)) return;
    SeqSlot& slot = (*sequences_)[idx];
    // A coroutine may not be destroyed while it is executing, so a sequence that stops itself is
    // only marked, and ResumeSlot frees it.
    if (slot.running) {
        slot.stop = true;  // it finishes its current step, then is dropped
        return;
    }
    const std::coroutine_handle<> root = slot.root;
    if (Component* owner = detail::ResolveComponent(slot.owner)) {
        auto& list = owner->sequences_;
        list.erase(std::remove(list.begin(), list.end(), idx), list.end());
    }
    slot.stop = false;
    slot.root = slot.leaf = {};
    slot.owner = {};
    sequences_->Release(idx);
    // Destroyed last, with the slot already released, because destructors of the frame's locals
    // can call back into the World. Awaited sequences held in the frame go with it.
    root.destroy();
}

void World::FreeAllSequences() {
    // Slot 0 is never live. Clearing running makes FreeSlot destroy at once, so this must not be
    // called from inside a sequence's step.
    for (uint32_t i = 1; i < sequences_->size(); ++i)
        if (sequences_->used(i)) {
            (*sequences_)[i].running = false;
            FreeSlot(i);
        }
}

void World::StopSequence(SequenceId id) {
    if (sequences_->Valid(id.index, id.gen)) FreeSlot(id.index);
}

void World::StopSequencesOf(Component& c) {
    // Backwards, because FreeSlot erases the entry; the bound is checked again since destroying
    // one coroutine may stop other sequences of this component.
    for (size_t i = c.sequences_.size(); i-- > 0;)
        if (i < c.sequences_.size()) FreeSlot(c.sequences_[i]);
}

void World::ParkSequence(uint32_t idx, Park park, float seconds, std::coroutine_handle<> leaf,
                         const std::function<bool()>* condition) {
    if (idx == 0 || idx >= sequences_->size() || !sequences_->used(idx)) return;
    (*sequences_)[idx].leaf = leaf;
    const uint32_t frame = Frame();
    const uint32_t gen = sequences_->gen(idx);
    const Handle target{idx, gen};
    seconds = detail::SaneDelay(seconds);
    switch (park) {
        case Park::ScaledTime:
            PushTimer(scaledWaits_, Timer{clock_.time + seconds, ++timerSeq_, target, nullptr, frame, kResume});
            break;
        case Park::RealTime:
            PushTimer(realWaits_, Timer{clock_.unscaledTime + seconds, ++timerSeq_, target, nullptr, frame, kResume});
            break;
        case Park::NextFrame: nextFrame_.push_back({idx, gen, frame, nullptr}); break;
        case Park::EndOfFrame: endOfFrame_.push_back({idx, gen, frame, nullptr}); break;
        // The condition pointer leads into the WaitUntil held by the suspended coroutine, so it is
        // good only while that coroutine exists.
        case Park::Until: until_.push_back({idx, gen, frame, condition}); break;
    }
}

// Timed waits that fell due; one set in this very frame (a wait of 0) waits for the next.
void World::ResumeDue(std::vector<TimerKey>& heap, double now) {
    const uint32_t frame = Frame();
    while (!heap.empty() && heap.front().due <= now) {
        // A timer set in frame 10 and already due is set aside, put back after the loop and
        // resumed in frame 11. Left on top of the heap, it would keep the loop from ending.
        if (timerPool_[heap.front().index()].frame == frame) {
            deferred_.push_back(heap.front());
            std::pop_heap(heap.begin(), heap.end(), Later{});
            heap.pop_back();
            continue;
        }
        const Timer t = PopTimer(heap);
        ResumeParked(t.target.index, t.target.gen);
    }
    for (const TimerKey& k : deferred_) {
        heap.push_back(k);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    deferred_.clear();
}

void World::ResumeSequences() {
    const uint32_t frame = Frame();
    ResumeDue(scaledWaits_, clock_.time);
    ResumeDue(realWaits_, clock_.unscaledTime);

    // Swapped out first, so sequences that park again while this loop runs go to nextFrame_ and do
    // not disturb the iteration.
    nextFrameWork_.swap(nextFrame_);
    for (const ParkedSeq& p : nextFrameWork_) {
        if (p.frame == frame) nextFrame_.push_back(p);
        else ResumeParked(p.slot, p.gen);
    }
    nextFrameWork_.clear();

    // A condition that throws ends its sequence, with one error.
    untilWork_.swap(until_);
    for (const ParkedSeq& p : untilWork_) {
        // Must come before the condition is called: it lives in the coroutine's frame and is gone
        // once the slot is freed.
        if (!sequences_->Valid(p.slot, p.gen)) continue;
        bool ready = false;
        if (p.frame != frame) {
            Component* owner = detail::ResolveComponent((*sequences_)[p.slot].owner);
            if (!owner || !Guard(*owner, "WaitUntil", [&] { ready = (*p.condition)(); })) {
                FreeSlot(p.slot);
                continue;
            }
        }
        if (ready) ResumeParked(p.slot, p.gen);
        else until_.push_back(p);
    }
    untilWork_.clear();
}

void World::RunEndOfFrame() {
    // No frame check is needed: a sequence that waits for the end of frame again lands in the
    // emptied list and runs in the next pass.
    endOfFrameWork_.swap(endOfFrame_);
    for (const ParkedSeq& p : endOfFrameWork_) ResumeParked(p.slot, p.gen);
    endOfFrameWork_.clear();
}

namespace detail {
// The world and slot come from StartSequence, or are copied from the parent when a sequence is
// awaited, so a nested wait parks the whole running sequence.
void ParkScaled(Sequence::Handle h, float s) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, World::Park::ScaledTime, s, h, nullptr);
}
void ParkReal(Sequence::Handle h, float s) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, World::Park::RealTime, s, h, nullptr);
}
void ParkNextFrame(Sequence::Handle h) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, World::Park::NextFrame, 0, h, nullptr);
}
void ParkEndOfFrame(Sequence::Handle h) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, World::Park::EndOfFrame, 0, h, nullptr);
}
void ParkUntil(Sequence::Handle h, const std::function<bool()>* condition) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, World::Park::Until, 0, h, condition);
}
}  // namespace detail

}  // namespace bv
