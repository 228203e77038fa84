// Asset registry: sprites, materials, clips, animator controllers, fonts and templates are looked up
// by type and name, loaded once from the content folder by a loader that the owning layer registers,
// and kept for the whole run (so plain pointers to them stay valid).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace bv {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// A reference to an asset of type T, resolved by name when the scene loads.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(const T* asset) : ptr_(asset) {}
    const T* get() const { return ptr_; }
    const T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const AssetRef&) const = default;
    std::string_view name() const { return ptr_ ? std::string_view(ptr_->name) : std::string_view(); }

private:
    const T* ptr_ = nullptr;
};

class Assets {
public:
    // Makes the named asset of `type`; on failure returns null and says why in `error`.
    using Loader = std::function<std::unique_ptr<Asset>(std::string_view name, std::string& error)>;

    static void RegisterLoader(const std::string& type, Loader loader);
    // The asset, loaded on first use; null (with the reason in `error`) when it cannot be had.
    static const Asset* Find(std::string_view type, std::string_view name, std::string* error = nullptr);
    template <class T>
    static const T* Get(std::string_view name, std::string* error = nullptr) {
        return dynamic_cast<const T*>(Find(T::kAssetType, name, error));
    }
    // Registers an asset made in code (synthesised sounds, built-in sprites, tests). A newer asset of
    // the same name replaces the older one for later lookups; the older one stays valid.
    static const Asset* Add(const std::string& type, std::unique_ptr<Asset> asset);
    // content/ of the source tree unless BV_CONTENT or SetContentDir says otherwise.
    static std::string ContentDir();
    static void SetContentDir(const std::string& dir);
};

}  // namespace bv
