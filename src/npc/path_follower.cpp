/*
 * Moves a camera along a chain of Bezier segments, easing position and rotation with curves stored
 * on each segment's starting point. Start settles the camera and the curves, and PlayPath launches
 * FollowPath as a sequence. That sequence advances currentWaypointIndex and currentTimeInWaypoint,
 * the shared state from which PlaceCamera works out the pose. Pausing freezes this clock while the
 * sequence keeps waiting frame by frame. A finished path ends in StopPath, which hands over to the
 * level and the parent's cutscene and switches the object off.
 */
#include "npc/path_follower.h"

#include "checkpoints/cutscenes.h"
#include "level/game_manager.h"
#include "platform/media/render.h"

namespace bv {

namespace {
// Stands in for a zero or negative duration, so the time per segment on a path with segments stays
// above zero when FollowPath divides by it.
constexpr float kShortestPlay = 0.001f;
}  // namespace

// ---- curves ---------------------------------------------------------------------------------------

void CurveKey::Reflect(RecordInfo<CurveKey>& r) {
    r.Field("time", &CurveKey::time)
        .Field("value", &CurveKey::value)
        .Field("inTangent", &CurveKey::inTangent)
        .Field("outTangent", &CurveKey::outTangent);
}

void EasingCurve::Reflect(RecordInfo<EasingCurve>& r) { r.Field("keys", &EasingCurve::keys); }

// Cubic Hermite interpolation between the two keys around `t`; keys must be in ascending time
// order. Outside their range the first or last value holds, and an empty curve gives 0.
float EasingCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The range checks above guarantee that the search ends inside the list, with a.time < t <=
    // b.time.
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Tangents are slopes per unit of time, so they are scaled by `span` to fit the 0 to 1 range
    // of `s`. At t = 0.25, EaseInOut gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, while Linear gives
    // 0.25.
    const float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inTangent;
}

// Zero slopes at both ends make the motion start and finish gently; the slopes of 1 in Linear keep
// the speed constant.
EasingCurve EasingCurve::EaseInOut() { return {{{0, 0, 0, 0}, {1, 1, 0, 0}}}; }
EasingCurve EasingCurve::Linear() { return {{{0, 0, 1, 1}, {1, 1, 1, 1}}}; }

void CPC_Point::Reflect(RecordInfo<CPC_Point>& r) {
    r.Field("position", &CPC_Point::position)
        .Field("rotation", &CPC_Point::rotation)
        .Field("handleprev", &CPC_Point::handleprev)
        .Field("handlenext", &CPC_Point::handlenext)
        .Field("curveTypeRotation", &CPC_Point::curveTypeRotation)
        .Field("rotationCurve", &CPC_Point::rotationCurve)
        .Field("curveTypePosition", &CPC_Point::curveTypePosition)
        .Field("positionCurve", &CPC_Point::positionCurve)
        .Field("chained", &CPC_Point::chained);
}

void CPC_Visual::Reflect(RecordInfo<CPC_Visual>& r) {
    r.Field("pathColor", &CPC_Visual::pathColor)
        .Field("inactivePathColor", &CPC_Visual::inactivePathColor)
        .Field("frustrumColor", &CPC_Visual::frustrumColor)
        .Field("handleColor", &CPC_Visual::handleColor);
}

// ---- myPath ---------------------------------------------------------------------------------------

void myPath::Reflect(ClassInfo<myPath>& c) {
    c.Enum<CPC_ECurveType>({{"EaseInAndOut", CPC_ECurveType::EaseInAndOut},
                            {"Linear", CPC_ECurveType::Linear},
                            {"Custom", CPC_ECurveType::Custom}})
        .Enum<CPC_EAfterLoop>({{"Continue", CPC_EAfterLoop::Continue}, {"Stop", CPC_EAfterLoop::Stop}});
    c.Field("useMainCamera", &myPath::useMainCamera)
        .Field("selectedCamera", &myPath::selectedCamera)
        .Field("lookAtTarget", &myPath::lookAtTarget)
        .Field("target", &myPath::target)
        .Field("playOnAwake", &myPath::playOnAwake)
        .Field("playOnAwakeTime", &myPath::playOnAwakeTime)
        .Field("points", &myPath::points)
        .Field("visual", &myPath::visual)
        .Field("looped", &myPath::looped)
        .Field("alwaysShow", &myPath::alwaysShow)
        .Field("afterLoop", &myPath::afterLoop)
        .Field("currentWaypointIndex", &myPath::currentWaypointIndex)
        .Field("currentTimeInWaypoint", &myPath::currentTimeInWaypoint)
        .Field("timePerSegment", &myPath::timePerSegment)
        .Field("paused", &myPath::paused)
        .Field("playing", &myPath::playing)
        .Field("Enable_Start", &myPath::Enable_Start)
        .Field("enabelStart", &myPath::enabelStart)
        .Field("Disable_Start", &myPath::Disable_Start)
        .Field("disableStart", &myPath::disableStart)
        .Field("Enable_End", &myPath::Enable_End)
        .Field("enabelend", &myPath::enabelend)
        .Field("Disable_End", &myPath::Disable_End)
        .Field("disableend", &myPath::disableend);
    c.Operation("PlayPath", &myPath::PlayPath)
        .Operation("StopPath", &myPath::StopPath)
        .Operation("PausePath", &myPath::PausePath)
        .Operation("ResumePath", &myPath::ResumePath)
        .Operation("SetCurrentWayPoint", &myPath::SetCurrentWayPoint)
        .Operation("SetCurrentTimeInWaypoint", &myPath::SetCurrentTimeInWaypoint)
        .Operation("UpdateTimeInSeconds", &myPath::UpdateTimeInSeconds)
        .Operation("RefreshTransform", &myPath::RefreshTransform);
}
BV_REGISTER_COMPONENT(myPath);

void myPath::Start() {
    // useMainCamera overrides a camera chosen in the scene; the error is logged only when neither
    // was set.
    if (useMainCamera) {
        selectedCamera = Camera::main();
    } else if (!selectedCamera) {
        selectedCamera = Camera::main();
        LogError("No camera selected for following path, defaulting to main camera");
    }
    if (lookAtTarget && !target) {
        lookAtTarget = false;
        LogError("No target selected to look at, defaulting to normal rotation");
    }
    // Presets overwrite the keys loaded with the point, and Custom keeps them. This must precede
    // PlayPath: an empty curve evaluates to 0 and would hold the camera at the start of each
    // segment.
    for (CPC_Point& p : points) {
        if (p.curveTypeRotation == CPC_ECurveType::EaseInAndOut) p.rotationCurve = EasingCurve::EaseInOut();
        if (p.curveTypeRotation == CPC_ECurveType::Linear) p.rotationCurve = EasingCurve::Linear();
        if (p.curveTypePosition == CPC_ECurveType::EaseInAndOut) p.positionCurve = EasingCurve::EaseInOut();
        if (p.curveTypePosition == CPC_ECurveType::Linear) p.positionCurve = EasingCurve::Linear();
    }
    if (playOnAwake) PlayPath(playOnAwakeTime);
    // Both first-frame lists switch their objects on and leave the last entry as it is, as the level
    // files were made for (docs/behaviour-notes.md).
    auto allButLast = [](const std::vector<Ref<GameObject>>& list) {
        // Written as i + 1 < size because size() - 1 would wrap round on an empty list. Three
        // entries switch on the first two; a single entry is left alone.
        for (size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i]) list[i]->SetActive(true);
    };
    if (Enable_Start) allButLast(enabelStart);
    if (Disable_Start) allButLast(disableStart);
}

// Restarts from the first point even when a path is already playing. The old sequence is stopped
// first, since two of them would advance the same clock and double the speed.
void myPath::PlayPath(float duration) {
    paused = false;
    playing = true;
    StopSequence(follow_);
    follow_ = StartSequence(FollowPath(duration > 0 ? duration : kShortestPlay));
}

Sequence myPath::FollowPath(float duration) {
    UpdateTimeInSeconds(duration);
    currentWaypointIndex = 0;
    // With no points the path still goes through StopPath, so the info box and the cutscene's end
    // are not skipped.
    if (points.empty()) {
        StopPath();
        co_return;
    }
    currentTimeInWaypoint = 0;
    const int count = static_cast<int>(points.size());
    for (;;) {
        // The last step may carry the time past 1. The preset curves hold their final value of 1
        // there, so the camera lands on the segment's end point.
        while (currentTimeInWaypoint < 1) {
            if (!paused) {
                currentTimeInWaypoint += time().deltaTime / timePerSegment;
                PlaceCamera();
            }
            co_await NextFrame();
        }
        // The segment is done: the excess time is dropped and the next one starts from 0.
        ++currentWaypointIndex;
        // Three open points have two segments, so reaching index 2 ends the path. When looped,
        // index 2 also plays, running from the last point back to the first; index 3 then wraps to
        // 0 with Continue or ends the path with Stop.
        if (currentWaypointIndex == count - 1 && !looped) break;
        if (currentWaypointIndex == count && afterLoop == CPC_EAfterLoop::Continue) currentWaypointIndex = 0;
        if (currentWaypointIndex >= count) break;
        currentTimeInWaypoint = 0;
    }
    StopPath();
}

void myPath::PlaceCamera() {
    // After the path ends the index can equal the number of points, so it is checked before use.
    if (!selectedCamera || !InList(currentWaypointIndex)) return;
    Transform& cam = selectedCamera->transform();
    cam.SetPosition(GetBezierPosition(currentWaypointIndex, currentTimeInWaypoint));
    if (lookAtTarget && target)
        cam.LookAt(target->transform().position());  // on the target itself: the last rotation holds
    else
        cam.SetRotation(GetLerpRotation(currentWaypointIndex, currentTimeInWaypoint));
}

// Reached at the natural end, for an empty path and through the operation, with the same closing
// steps each time. Calling it while nothing plays still shows the box and switches the object off.
void myPath::StopPath() {
    paused = false;
    playing = false;
    StopSequence(follow_);
    follow_ = {};
    if (auto gm = GameManager::Instance) gm->ShowInfoBox();
    if (GameObject* parent = gameObject().parent())
        if (auto* cutscene = parent->GetComponent<Cutscene_Manager>()) cutscene->ItemChange_end();
    gameObject().SetActive(false);
}

void myPath::PausePath() {
    paused = true;
    playing = false;
}

// `playing` is restored only after a pause, so a stray resume does not mark an idle path as
// playing.
void myPath::ResumePath() {
    if (paused) playing = true;
    paused = false;
}

// `total` covers one pass over the points. Four open points make 3 segments, so 6 s gives 2 s
// each; looped, the closing segment makes it 4 and 1.5 s each. A change during play applies from
// the next step and keeps the fraction already covered.
void myPath::UpdateTimeInSeconds(float total) {
    const int segments = static_cast<int>(points.size()) + (looped ? 1 : 0) - 1;
    // One open point has no segment: its time never runs out, and the camera rests there.
    timePerSegment = segments == 0 ? std::numeric_limits<float>::infinity() : total / static_cast<float>(segments);
}

// Applies the current index and time without advancing them, which matters during a pause, when
// FollowPath does not place the camera.
void myPath::RefreshTransform() { PlaceCamera(); }

// Handles are offsets from their own point, and the curve is found by repeated interpolation. On
// one axis, points 0 and 10 with handles +2 and -2 give controls 0, 2, 8, 10; at t = 0.5 these
// reduce to 1, 5, 9, then 3, 7, then 5. Clamping keeps a Custom curve from carrying the camera
// beyond the segment.
Vec3 myPath::GetBezierPosition(int index, float time) const {
    if (!InList(index)) return {0, 0, 0};
    const CPC_Point& from = points[index];
    const CPC_Point& to = points[GetNextIndex(index)];
    const float t = Clamp01(from.positionCurve.Evaluate(time));
    const Vec3 p0 = from.position, p1 = from.position + from.handlenext;
    const Vec3 p3 = to.position, p2 = to.position + to.handleprev;
    const Vec3 a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
}

// Unlike the position, the eased value is not clamped, so a Custom curve that rises above 1 turns
// past the next point's rotation and comes back.
Quat myPath::GetLerpRotation(int index, float time) const {
    if (!InList(index)) return kIdentity;
    const CPC_Point& from = points[index];
    return NlerpUnclamped(from.rotation, points[GetNextIndex(index)].rotation, from.rotationCurve.Evaluate(time));
}

// The last point leads back to the first, which forms the closing segment of a looped path; a lone
// point is its own successor.
int myPath::GetNextIndex(int index) const { return index + 1 >= static_cast<int>(points.size()) ? 0 : index + 1; }

}  // namespace bv
