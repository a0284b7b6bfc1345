#pragma once
// A thread-safe pool of reusable objects. Get takes a free object or makes a new one (until the limit);
// with the pool full it waits, 10 ms at a time, until one is given back. The pool owns its objects; Get lends
// one. Release gives it back (an object the pool does not know is destroyed: the caller passes it on).
// Clear empties the pool: free objects are destroyed, and those in use too when DestroyInUse is set;
// otherwise they stay with their users, who get their ownership back from Clear.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QString>

template <class T> class TObjectPool {
public:
    using Creator = std::function<std::unique_ptr<T>()>;

    struct TPoolItem {
        bool InUse = false;
        std::unique_ptr<T> Obj;
    };

    TObjectPool() = default;
    explicit TObjectPool(Creator creator, int maxObjs = -1)
        : FCreateNewPoolObj(std::move(creator)), FMaxObjs(maxObjs) {}
    virtual ~TObjectPool() {
        for (auto &kept : Clear())
            kept.release(); // an object in use stays with its user, as Clear leaves it
    }
    TObjectPool(const TObjectPool &) = delete;
    TObjectPool &operator=(const TObjectPool &) = delete;

    void setMaxObjs(int max) {
        std::lock_guard lock(m_mutex);
        FMaxObjs = max;
    }
    void setCreateNewPoolObj(Creator creator) {
        std::lock_guard lock(m_mutex);
        FCreateNewPoolObj = std::move(creator);
    }
    void setDestroyInUse(bool on) {
        std::lock_guard lock(m_mutex);
        FDestroyInUse = on;
    }

    T *GetObjFromPool() {
        for (;;) {
            if (T *obj = tryGet()) return obj;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void ReleaseObj(T *obj) {
        std::unique_ptr<T> stranger;
        {
            std::lock_guard lock(m_mutex);
            for (auto &item : FItems)
                if (item.Obj.get() == obj) {
                    item.InUse = false;
                    return;
                }
            stranger.reset(obj);
        }
    }

    // Returns the objects that stayed with their users (DestroyInUse off).
    [[nodiscard]] std::vector<std::unique_ptr<T>> Clear() {
        std::vector<std::unique_ptr<T>> kept;
        std::vector<TPoolItem> items;
        {
            std::lock_guard lock(m_mutex);
            items.swap(FItems);
        }
        for (auto &item : items)
            if (item.InUse && !FDestroyInUse) kept.push_back(std::move(item.Obj));
        return kept;
    }

    int count() const {
        std::lock_guard lock(m_mutex);
        return int(FItems.size());
    }
    int inUse() const {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto &item : FItems)
            n += item.InUse ? 1 : 0;
        return n;
    }

protected:
    virtual std::unique_ptr<T> CreateNewObj() {
        if (!FCreateNewPoolObj) throw std::logic_error("CreateNewPoolObj method not assigned");
        return FCreateNewPoolObj();
    }

private:
    T *tryGet() {
        std::lock_guard lock(m_mutex);
        for (auto &item : FItems)
            if (!item.InUse) {
                item.InUse = true;
                return item.Obj.get();
            }
        if (FMaxObjs >= 0 && int(FItems.size()) >= FMaxObjs) return nullptr;
        TPoolItem item;
        item.Obj = CreateNewObj();
        item.InUse = true;
        FItems.push_back(std::move(item));
        return FItems.back().Obj.get();
    }

    mutable std::mutex m_mutex;
    std::vector<TPoolItem> FItems;
    Creator FCreateNewPoolObj;
    int FMaxObjs = -1;
    bool FDestroyInUse = true;
};
