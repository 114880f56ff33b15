#pragma once

namespace eira::platform {

// The implementation of a platform service that the program uses: the real
// one until another is installed, as tests do with their scripted stand-ins
// for the edge of the machine (boxes, dialogs, launched programs).
template <class Service> class Installed {
public:
    static Service* current() { return slot(); }

    // Installs a service for the lifetime of this object and puts the previous one back.
    class Scope {
    public:
        explicit Scope(Service& service) : previous_(slot()) { slot() = &service; }
        ~Scope() { slot() = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Service* previous_;
    };

private:
    static Service*& slot()
    {
        static Service* installed = nullptr;
        return installed;
    }
};

} // namespace eira::platform
