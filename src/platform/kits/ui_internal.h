// Fast type tests for the UI's per-frame walks. A dynamic_cast per component per frame dominated
// hit tests and trigger checks, so each component class is classified once and looked up by its
// class record after that.
#pragma once
#include <cstdint>

#include "platform/kits/ui.h"

namespace bv::uikind {

enum : uint8_t {
    kRect = 1 << 0,
    kCanvas = 1 << 1,
    kGroup = 1 << 2,
    kGraphic = 1 << 3,
    kImage = 1 << 4,
    kText = 1 << 5,
    kPointer = 1 << 6,
    kTrigger = 1 << 7,  // a Trigger2DHandler
};

uint8_t Of(const Component& c);

template <class T> constexpr uint8_t BitOf();
template <> constexpr uint8_t BitOf<RectTransform>() { return kRect; }
template <> constexpr uint8_t BitOf<Canvas>() { return kCanvas; }
template <> constexpr uint8_t BitOf<CanvasGroup>() { return kGroup; }
template <> constexpr uint8_t BitOf<Graphic>() { return kGraphic; }
template <> constexpr uint8_t BitOf<Image>() { return kImage; }
template <> constexpr uint8_t BitOf<Text>() { return kText; }

// The object's first component of that kind, like GetComponent<T>.
template <class T>
T* Find(const GameObject& go) {
    for (const auto& c : go.components())
        if (Of(*c) & BitOf<T>()) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace bv::uikind
