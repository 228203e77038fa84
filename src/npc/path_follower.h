// The camera fly-throughs that introduce a place: `myPath` flies a camera along cubic Bézier
// segments through a list of waypoints, each segment with its own easing of position and rotation,
// turning with the waypoints or looking at a target. When the path ends it shows the level's
// instruction box, lets the parent cut-scene run its end switches, and switches itself off.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class Camera;

// A keyframed curve: Hermite segments between keys; before the first key and after the last it holds
// the end values.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    static void Reflect(RecordInfo<CurveKey>& r);
};

struct EasingCurve {
    std::vector<CurveKey> keys;
    float Evaluate(float t) const;
    // 3t² − 2t³ and t on 0..1.
    static EasingCurve EaseInOut();
    static EasingCurve Linear();
    static void Reflect(RecordInfo<EasingCurve>& r);
};

enum class CPC_ECurveType { EaseInAndOut = 0, Linear = 1, Custom = 2 };
enum class CPC_EAfterLoop { Continue = 0, Stop = 1 };

struct CPC_Point {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    Vec3 handleprev{0, 0, 0};  // offsets from position
    Vec3 handlenext{0, 0, 0};
    CPC_ECurveType curveTypeRotation = CPC_ECurveType::EaseInAndOut;
    EasingCurve rotationCurve;
    CPC_ECurveType curveTypePosition = CPC_ECurveType::EaseInAndOut;
    EasingCurve positionCurve;
    bool chained = false;  // editor-only
    static void Reflect(RecordInfo<CPC_Point>& r);
};

// The editor's preview colours; nothing reads them while playing.
struct CPC_Visual {
    Color pathColor{0, 1, 0, 1};
    Color inactivePathColor{0.5f, 0.5f, 0.5f, 1};
    Color frustrumColor{1, 1, 1, 1};
    Color handleColor{1, 0.92f, 0.016f, 1};
    static void Reflect(RecordInfo<CPC_Visual>& r);
};

class myPath : public Behaviour {
public:
    bool useMainCamera = true;
    Ref<Camera> selectedCamera;
    bool lookAtTarget = false;
    Ref<GameObject> target;
    bool playOnAwake = false;
    float playOnAwakeTime = 10;
    std::vector<CPC_Point> points;
    CPC_Visual visual;
    bool looped = false;
    bool alwaysShow = true;  // editor-only
    CPC_EAfterLoop afterLoop = CPC_EAfterLoop::Continue;
    int currentWaypointIndex = 0;
    float currentTimeInWaypoint = 0;
    float timePerSegment = 0;
    bool paused = false, playing = false;
    bool Enable_Start = false;
    std::vector<Ref<GameObject>> enabelStart;
    bool Disable_Start = false;
    std::vector<Ref<GameObject>> disableStart;
    bool Enable_End = false;  // the end lists are not read
    std::vector<Ref<GameObject>> enabelend;
    bool Disable_End = false;
    std::vector<Ref<GameObject>> disableend;

    void Start() override;

    void PlayPath(float duration);
    void StopPath();
    void PausePath();
    void ResumePath();
    bool IsPaused() const { return paused; }
    bool IsPlaying() const { return playing; }
    int GetCurrentWayPoint() const { return currentWaypointIndex; }
    void SetCurrentWayPoint(int index) { currentWaypointIndex = index; }
    float GetCurrentTimeInWaypoint() const { return currentTimeInWaypoint; }
    void SetCurrentTimeInWaypoint(float t) { currentTimeInWaypoint = t; }
    void UpdateTimeInSeconds(float total);
    void RefreshTransform();
    Vec3 GetBezierPosition(int index, float time) const;
    Quat GetLerpRotation(int index, float time) const;
    int GetNextIndex(int index) const;

    static void Reflect(ClassInfo<myPath>& c);

private:
    Sequence FollowPath(float duration);
    void PlaceCamera();
    bool InList(int index) const { return index >= 0 && index < static_cast<int>(points.size()); }
    SequenceId follow_;
};

}  // namespace bv
