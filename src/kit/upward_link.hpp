#pragma once
// UpwardLink: how a lower layer reaches an object of a layer above it without
// including that layer. The upper layer installs a source, a function that
// returns its object as the lower layer's interface (null while there is no
// such object), and every use asks the source afresh, so the link is never
// stale and the upper layer stays the owner of its state. Before anything is
// installed, the link is empty.
namespace orvalis {

template <class Interface>
class UpwardLink {
public:
    using Source = Interface* (*)();

    void install(Source source) { source_ = source; }
    Interface* get() const { return source_ ? source_() : nullptr; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Source source_ = nullptr;
};

} // namespace orvalis
