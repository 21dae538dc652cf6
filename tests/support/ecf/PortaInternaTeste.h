#pragma once

// An in-process port on the tests' fixed clock: a device opened on its name (by default
// "TESTE:ECF") writes to it and reads from it. Answers are scripted like those of the
// fake serial device, but their delays run on the fixed clock, and a read that finds
// nothing moves the clock forward by its whole time-out, so a wait of minutes takes
// no real time.
//
//   TPortaInternaTeste porta;
//   porta.Quando("\x02X\x03", "\x02OK\x03", 1500);   // answer 1.5 s (fixed clock) later
//   ecf.Device()->SetPorta(porta.Nome());

#include "RespondedorFalso.h"
#include "ZIVoDevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class TPortaInternaTeste : public TZIVoPortaInterna {
public:
    explicit TPortaInternaTeste(const QString& Nome = QStringLiteral("TESTE:ECF"));
    ~TPortaInternaTeste() override;
    TPortaInternaTeste(const TPortaInternaTeste&) = delete;
    TPortaInternaTeste& operator=(const TPortaInternaTeste&) = delete;

    QString Nome() const { return fsNome; }

    // Adds a step: when the bytes received since the previous step contain Espera (an
    // empty Espera at once), Resposta comes AtrasoMs later, and with IntervaloByteMs > 0
    // one byte at a time with that pause (all on the fixed clock).
    TPortaInternaTeste& Quando(const QByteArray& Espera, const QByteArray& Resposta, int AtrasoMs = 0,
                               int IntervaloByteMs = 0);
    // Adds a step that takes Espera and answers nothing.
    TPortaInternaTeste& QuandoNaoResponde(const QByteArray& Espera);
    // From now on the bytes received go to Respondedor; its sends are scheduled on the
    // fixed clock like scripted answers, and the scripted steps are no longer matched.
    TPortaInternaTeste& Responde(TRespondedorFalso Respondedor)
    {
        fsRespondedor = std::move(Respondedor);
        return *this;
    }
    // The next Vezes writes fail with EZIVoDeviceErro (and are not received).
    void FalhaEnvio(int Vezes) { fsFalhasEnvio = Vezes; }
    void SetEmLinha(bool Valor) { fsEmLinha = Valor; }

    // Everything received since creation.
    QByteArray Recebido() const { return fsRecebido; }
    int PassosPendentes() const { return int(fsPassos.size()); }
    // Reads that found nothing (each moved the clock by its time-out).
    int LeiturasVazias() const { return fsLeiturasVazias; }

    void Envia(const QByteArray& Bytes) override;
    QByteArray Recebe(int EsperaMs) override;
    bool EmLinha() override { return fsEmLinha; }

private:
    struct Passo {
        QByteArray Espera;
        QByteArray Resposta;
        int AtrasoMs = 0;
        int IntervaloByteMs = 0;
        bool Responde = true;
    };
    // A scheduled answer, kept whole and handed out as it falls due: a long answer sent
    // a byte at a time (an hour of noise) costs no more to schedule than a short one.
    struct Envio {
        qint64 Inicio = 0;  // ms since the epoch on the fixed clock
        QByteArray Bytes;
        int IntervaloByteMs = 0;
        qsizetype Enviados = 0;
        qint64 Proximo() const { return Inicio + qint64(IntervaloByteMs) * Enviados; }
    };
    void CasaPassos();
    void Agenda(const QByteArray& Bytes, int AtrasoMs, int IntervaloByteMs);
    // The answer whose next byte falls due first (the earlier scheduled on a tie); -1 when none.
    qsizetype ProximoEnvio() const;

    QString fsNome;
    QList<Passo> fsPassos;
    TRespondedorFalso fsRespondedor;
    QList<Envio> fsEnvios;  // in the order they were scheduled
    QByteArray fsNaoCasado;
    QByteArray fsRecebido;
    int fsFalhasEnvio = 0;
    bool fsEmLinha = true;
    int fsLeiturasVazias = 0;
};
