#pragma once

// TZIVoBAL: the checkout scale component. It owns the port, a monitoring timer and one
// model driver (TZIVoBALClass or a descendant), and gives the program one way to read a
// weight whatever the scale's make.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class TZIVoDevice;
class TZIVoBALClass;

// A fixed underlying type: a value read from outside (a file, a setting) that names no
// enumerator stays a defined value, and the code that meets it takes its "unknown" branch.
enum TZIVoBALModelo : int {
    balNenhum,
    balFilizola,
    balToledo,
    balToledo2090,
    balToledo2180,
    balUrano,
    balLucasTec,
    balMagna,
    balDigitron,
    balMagellan,
    balUranoPOP,
    balLider,
    balRinnert,
    balMuller,
    balSaturno,
    balAFTS,
    balGenerica,
    balLibratek,
    balMicheletti,
    balAlfa,
    balToledo9091_8530_8540
};

// Fired after every reading with the driver's UltimoPesoLido and UltimaResposta.
using TZIVoBALLePeso = std::function<void(double Peso, const QByteArray& Resposta)>;

class TZIVoBAL : public QObject {
    Q_OBJECT
public:
    // Inactive, balNenhum with the generic driver, Intervalo 200, port "COM1" with a
    // time-out of 1 s.
    explicit TZIVoBAL(QObject* AOwner = nullptr);
    // Deactivates.
    ~TZIVoBAL() override;

    // The port, named "ZIVoDevice".
    TZIVoDevice* Device() const { return fsDevice.get(); }
    // The model's driver.
    TZIVoBALClass* BAL() const { return fsBAL.get(); }

    // A new model creates its driver, which resets the serial settings, and carries
    // ArqLOG, PosIni and PosFim over: set the port after the model. Raises while active.
    TZIVoBALModelo Modelo() const { return fsModelo; }
    void SetModelo(TZIVoBALModelo Valor);
    QString ModeloStr() const;

    QString Porta() const;
    void SetPorta(const QString& Valor);

    // Monitoring interval in milliseconds; the timer runs exactly when MonitorarBalanca
    // is on, the component is active and the interval is above 0.
    int Intervalo() const { return fsIntervalo; }
    void SetIntervalo(int Valor);
    // Reads, without asking, what a scale sends by itself, on every tick.
    bool MonitorarBalanca() const { return fsMonitorarBalanca; }
    void SetMonitorarBalanca(bool Valor);

    // Kept in the driver.
    QString ArqLOG() const;
    void SetArqLOG(const QString& Valor);
    int PosIni() const;
    void SetPosIni(int Valor);
    int PosFim() const;
    void SetPosFim(int Valor);

    double UltimoPesoLido() const;
    QByteArray UltimaResposta() const;

    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool Valor) { Valor ? Ativar() : Desativar(); }
    // Opens the port (the device layer's error when it cannot) and applies Intervalo.
    void Ativar();
    void Desativar();

    // One reading with the monitor off, opening and closing the port when the
    // component was inactive; fires OnLePeso. Raises only when the port cannot be opened.
    double LePeso(int MillisecTimeOut);
    void SolicitarPeso();
    // Decodes a reply with the driver, without the port and UltimoPesoLido.
    double InterpretarRepostaPeso(const QByteArray& aResposta);

    TZIVoBALLePeso OnLePeso;

private:
    void MonitorarPeso();

    std::unique_ptr<TZIVoDevice> fsDevice;
    QTimer* fsTimer;
    bool fsAtivo = false;
    TZIVoBALModelo fsModelo = balNenhum;
    std::unique_ptr<TZIVoBALClass> fsBAL;
    bool fsMonitorarBalanca = false;
    int fsIntervalo = 200;
};

// The driver of a model; the generic one for balNenhum, balGenerica and unknown values.
std::unique_ptr<TZIVoBALClass> CriaDriverBAL(TZIVoBALModelo Modelo, TZIVoBAL* AOwner);
