#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace glyph {

// A cached texture's key: a name (picture name or label text) and up to three numbers
// (pixel sizes and pose, or font size and alignment). Looked up by a view so a hit
// allocates nothing.
struct TextureKeyView {
    std::string_view name;
    int a = 0;
    int b = 0;
    int c = 0;
};

struct TextureKey {
    std::string name;
    int a = 0;
    int b = 0;
    int c = 0;
    operator TextureKeyView() const { return {name, a, b, c}; }
};

struct TextureKeyHash {
    using is_transparent = void;
    std::size_t operator()(const TextureKeyView& k) const noexcept {
        std::size_t h = std::hash<std::string_view>{}(k.name);
        h ^= static_cast<std::size_t>(k.a) * 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h ^= static_cast<std::size_t>(k.b) * 0xc2b2ae3d27d4eb4full + (h << 6) + (h >> 2);
        h ^= static_cast<std::size_t>(k.c) * 0x165667b19e3779f9ull + (h << 6) + (h >> 2);
        return h;
    }
    std::size_t operator()(const TextureKey& k) const noexcept {
        return (*this)(TextureKeyView(k));
    }
};

struct TextureKeyEqual {
    using is_transparent = void;
    static TextureKeyView view(const TextureKeyView& k) { return k; }
    static TextureKeyView view(const TextureKey& k) { return k; }
    template <class A, class B> bool operator()(const A& x, const B& y) const noexcept {
        const TextureKeyView l = view(x), r = view(y);
        return l.a == r.a && l.b == r.b && l.c == r.c && l.name == r.name;
    }
};

// Sizes are rounded up to steps of about 1/8 so a growing or shrinking picture does not
// need a new texture every frame; the renderer scales the last bit. Pictures use these
// steps only while their size is still changing (see PictureCache::turned).
inline int sizeBucket(float pixels) {
    int v = pixels < 1 ? 1 : static_cast<int>(pixels + 0.999f);
    int step = 1;
    while (step * 16 <= v) {
        step *= 2;
    }
    return (v + step - 1) / step * step;
}

} // namespace glyph
