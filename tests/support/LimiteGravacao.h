#pragma once

#include <csignal>
#include <sys/resource.h>

// While alive, a write that would take any file of the process past Bytes fails
// (RLIMIT_FSIZE, with SIGXFSZ ignored so the write answers EFBIG instead of ending the
// process): a writer cut off half-way, as a full disk or a crash would leave it.
class TLimiteGravacao {
public:
    explicit TLimiteGravacao(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FAnterior);
        FSinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit novo = FAnterior;
        novo.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~TLimiteGravacao()
    {
        setrlimit(RLIMIT_FSIZE, &FAnterior);
        std::signal(SIGXFSZ, FSinal);
    }
    TLimiteGravacao(const TLimiteGravacao&) = delete;
    TLimiteGravacao& operator=(const TLimiteGravacao&) = delete;

private:
    rlimit FAnterior{};
    void (*FSinal)(int) = SIG_DFL;
};
