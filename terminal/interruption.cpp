#include "terminal/interruption.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace brivelle {

Interruption::Interruption() {
    sigemptyset(&signaux_);
    sigaddset(&signaux_, SIGINT);
    sigaddset(&signaux_, SIGTERM);
    sigaddset(&signaux_, SIGHUP);
    bloques_ = ::pthread_sigmask(SIG_BLOCK, &signaux_, &avant_) == 0;
    if (!bloques_)
        return;
    lecteur_ = ::signalfd(-1, &signaux_, SFD_CLOEXEC | SFD_NONBLOCK);
    reveil_ = ::eventfd(0, EFD_CLOEXEC);
    if (lecteur_ >= 0 && reveil_ >= 0)
        fil_ = std::thread([this] { surveille(); });
    else
        termine(); // nothing to read them with: they act as usual
}

void Interruption::termine() {
    if (fil_.joinable()) {
        const std::uint64_t un = 1;
        while (::write(reveil_, &un, sizeof un) < 0 && errno == EINTR) {
        }
        fil_.join();
    }
    if (lecteur_ >= 0) {
        // Takes the signals still pending, which would otherwise strike as soon as the old mask
        // returns.
        lit();
        ::close(lecteur_);
        lecteur_ = -1;
    }
    if (reveil_ >= 0) {
        ::close(reveil_);
        reveil_ = -1;
    }
    if (bloques_) {
        ::pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
        bloques_ = false;
    }
}

void Interruption::surveille() {
    pollfd attente[2] = {{lecteur_, POLLIN, 0}, {reveil_, POLLIN, 0}};
    for (;;) {
        if (::poll(attente, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (attente[1].revents != 0)
            return;
        lit();
    }
}

void Interruption::quandSignal(std::function<void()> action) {
    const std::lock_guard<std::mutex> garde(mutexAction_);
    action_ = std::move(action);
    if (action_ && signal_ != 0)
        action_();
}

void Interruption::lit() {
    signalfd_siginfo recu;
    while (::read(lecteur_, &recu, sizeof recu) == ssize_t(sizeof recu)) {
        // The later ones change nothing: the run is already stopping. The action comes before the run can
        // see the signal, so that what it shows is never written after the run's last word.
        const std::lock_guard<std::mutex> garde(mutexAction_);
        if (signal_ == 0) {
            if (action_)
                action_();
            signal_ = int(recu.ssi_signo);
        }
    }
}

} // namespace brivelle
