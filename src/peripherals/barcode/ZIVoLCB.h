#pragma once

// TZIVoLCB: a barcode reader on a serial port. A timer polls the port; what the reader
// sends up to its suffix is one reading, from which a prefix and the suffix are
// stripped into the code. Readings may also be queued.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class TZIVoDevice;

class TZIVoLCB : public QObject {
    Q_OBJECT
public:
    using TEvento = std::function<void(QObject* Sender)>;

    explicit TZIVoLCB(QObject* AOwner = nullptr);
    // Deactivates.
    ~TZIVoLCB() override;

    // The port, named "ZIVoDevice"; "COM1" with a time-out of 1 s after creation.
    TZIVoDevice* Device() const { return fsDevice.get(); }
    QString Porta() const;
    void SetPorta(const QString& Valor);

    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool Valor) { Valor ? Ativar() : Desativar(); }
    // Opens the serial port and starts polling (an Intervalo of 0 becomes 200). A port
    // that is not serial raises, except "TECLADO" (a reader that types through the
    // keyboard), which activates without opening anything. A port that cannot be opened
    // leaves the component inactive and raises the device layer's error.
    void Ativar();
    // Closes the port and stops polling.
    void Desativar();

    // Suffix and prefix in the byte notation ("#13,#10"; text after " | " is a comment).
    // A suffix written empty is kept as a single blank with no bytes.
    QString Sufixo() const { return fsSufixo; }
    void SetSufixo(const QString& Valor);
    QString PrefixoAExcluir() const { return fsPrefixoAExcluir; }
    void SetPrefixoAExcluir(const QString& Valor);
    // Whether the suffix is removed from the code (true after creation).
    bool ExcluirSufixo = true;

    // The queue of readings: switching it on needs a Sufixo (else raises) and makes a
    // FilaMaxItens of 0 100; switching it off empties it.
    bool UsarFila() const { return fsUsarFila; }
    void SetUsarFila(bool Valor);
    // Readings the queue keeps; the oldest go at the next add when it is full. 0 or
    // less while the queue is on means 100.
    int FilaMaxItens = 0;
    int FilaCount() const { return int(Fila.size()); }
    // Takes the oldest reading out of the queue, extracts its code into UltimoCodigo,
    // fires OnLeFila and returns the code; empty when the queue is empty.
    QByteArray LerFila();
    void ApagarFila() { Fila.clear(); }

    // Polling interval in milliseconds (200 after creation); the timer runs while
    // the component is active and the interval is above 0.
    int Intervalo() const { return fsIntervalo; }
    void SetIntervalo(int Valor);

    // The last raw reading, suffix included, and its code.
    QByteArray UltimaLeitura() const { return fsUltimaLeitura; }
    QByteArray UltimoCodigo() const { return fsUltimoCodigo; }

    // Discards pending input and sends the bytes; raises when inactive.
    void EnviarString(const QByteArray& AString);
    // What the port delivers within 200 ms; raises when inactive.
    QByteArray LerString();

    TEvento OnLeCodigo;
    TEvento OnLeFila;

private:
    void LerSerial();
    void ExtrairCodigo(const QByteArray& Leitura);
    void AdicionarFila(const QByteArray& Leitura);
    void Anuncia(const QByteArray& Leitura);
    void VerificaAtivo() const;

    std::unique_ptr<TZIVoDevice> fsDevice;
    QTimer* fsTimer;
    bool fsAtivo = false;
    bool fsUsarFila = false;
    QString fsSufixo;
    QByteArray fs_Sufixo;
    QString fsPrefixoAExcluir;
    QByteArray fs_PrefixoAExcluir;
    QByteArray fsUltimaLeitura;
    QByteArray fsUltimoCodigo;
    int fsIntervalo = 200;
    QList<QByteArray> Fila;
    // A reading still waiting for its suffix: how many bytes were held and since when
    // that count has not grown.
    int fsRetidos = 0;
    QDateTime fsRetidosDesde;
};
