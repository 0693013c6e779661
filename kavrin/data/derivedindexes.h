#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace kavrin::data {

// Indexes built from loaded tables by the layers above (one per type), kept beside the tables so
// that every reader shares one. Holders get shared pointers: an index a reader still holds stays
// valid after clear(), it is only no longer handed out.
class DerivedIndexes {
public:
    template <class Index> std::shared_ptr<const Index> find() const {
        const auto found = m_indexes.find(std::type_index(typeid(Index)));
        return found == m_indexes.end() ? nullptr : std::static_pointer_cast<const Index>(found->second);
    }
    template <class Index> void put(std::shared_ptr<const Index> index) {
        m_indexes[std::type_index(typeid(Index))] = std::move(index);
    }
    void clear() { m_indexes.clear(); }

private:
    std::map<std::type_index, std::shared_ptr<const void>> m_indexes;
};

} // namespace kavrin::data
