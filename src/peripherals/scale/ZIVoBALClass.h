#pragma once

// TZIVoBALClass: the driver of a checkout scale, and itself the generic driver. It
// carries the request-wait-read-decode cycle most models share, the decoding of a
// weight text, the status codes and the log. The model drivers replace the virtual
// operations that differ.
//
// A reading is a double: above 0 a weight in kg; 0 nothing on the scale or an
// unreadable reply; -1 unstable; -2 negative; -9 read error or time-out; -10 overload.

#include <QByteArray>
#include <QString>

class QObject;
class TZIVoDevice;

class TZIVoBALClass {
public:
    // Control bytes of the scales' replies.
    static constexpr char SOH = '\x01';
    static constexpr char STX = '\x02';
    static constexpr char ETX = '\x03';
    static constexpr char ENQ = '\x05';
    static constexpr char LF = '\n';
    static constexpr char CR = '\r';

    // AOwner must be a TZIVoBAL, whose device the driver uses; otherwise raises
    // Exception. Resets the device's serial settings to 9600 8N1 without flow control.
    explicit TZIVoBALClass(QObject* AOwner);
    virtual ~TZIVoBALClass();
    TZIVoBALClass(const TZIVoBALClass&) = delete;
    TZIVoBALClass& operator=(const TZIVoBALClass&) = delete;

    // Polling read: until the time-out, (request and 200 ms wait when
    // ReenviarSolicitacao) and one read of at least 1000 ms, repeated only while the
    // result is -1 (unstable). A time-out of 0 or less reads nothing and gives -1.
    virtual double AguardarRespostaPeso(int MillisecTimeOut, bool ReenviarSolicitacao);
    // Logs the activation and opens the port when one is named.
    virtual void Ativar();
    virtual void Desativar();
    // Discards pending input and sends ENQ.
    virtual void SolicitarPeso();
    // Reads one reply and decodes it into UltimoPesoLido; a read error, silence or a
    // failed decoding gives -9. Never raises.
    virtual void LeSerial(int MillisecTimeOut);
    // One complete reading: the polling read for the generic driver, else one request,
    // 200 ms and one read.
    virtual double LePeso(int MillisecTimeOut);
    // Decodes a reply without touching the port: PosFim characters from position PosIni.
    virtual double InterpretarRepostaPeso(const QByteArray& aResposta);

    bool Ativo() const { return fpAtivo; }
    void SetAtivo(bool Valor) { Valor ? Ativar() : Desativar(); }
    QString ModeloStr() const { return fpModeloStr; }
    double UltimoPesoLido() const { return fpUltimoPesoLido; }
    QByteArray UltimaResposta() const { return fpUltimaResposta; }
    // Log file; empty: no log.
    QString ArqLOG() const { return fpArqLOG; }
    void SetArqLOG(const QString& Valor) { fpArqLOG = Valor; }
    // Where the generic driver finds the weight: PosFim characters from the 1-based PosIni.
    int PosIni() const { return fpPosIni; }
    void SetPosIni(int Valor) { fpPosIni = Valor; }
    int PosFim() const { return fpPosFim; }
    void SetPosFim(int Valor) { fpPosFim = Valor; }

    // The common weight decoding of a field whose separators are already the
    // program's: without a decimal separator the whole number divided by Divisor,
    // with one the decimal number, else the status of the first character among
    // Letras ("I" -1, "N" -2, "S" -10; any other 0).
    static double DecodificaPeso(const QByteArray& Campo, int Divisor, const char* Letras = "INS");
    // The number part of DecodificaPeso; false when the field is not a number.
    static bool LeValor(const QByteArray& Campo, int Divisor, double& Valor);
    // Every "." and "," replaced by the program's decimal separator.
    static QByteArray TrocaSeparadores(const QByteArray& Campo);
    // The field as a decimal number with the program's separator; false when it is not one.
    static bool LeNumero(const QByteArray& Campo, double& Valor);
    // The status code of the field's first character among Letras; 0 for any other.
    static double StatusDaLetra(const QByteArray& Campo, const char* Letras = "INS");
    // Count characters from the 1-based Posicao (before the start counts as 1).
    static QByteArray Copia(const QByteArray& Texto, int Posicao, int Contagem);
    // The character at the 1-based Posicao; 0 outside the text.
    static char Caractere(const QByteArray& Texto, int Posicao);

protected:
    // Logs the request and sends it, discarding pending input first when Limpa.
    void EnviaSolicitacao(const QByteArray& Pedido, bool Limpa = true);
    // One packet within the time-out, logged after Inicio; silence raises EZIVoDeviceTimeOut.
    QByteArray LePacote(int MillisecTimeOut, const QByteArray& Inicio = " - ");
    // Steps of the base LeSerial before its result line: one packet into UltimaResposta,
    // decoded into UltimoPesoLido; -9 for any error.
    void LeResposta(int MillisecTimeOut);
    // Quantas lines (three or more) ended by CR, each within the whole time-out, logged
    // and decoded with InterpretarRepostaPeso, UltimaResposta gathering them: the last
    // value when the last three agree, else -1 (unstable). A read error raises.
    double LeLinhasEstaveis(int Quantas, int MillisecTimeOut);
    // The result line: "UltimoPesoLido: " + value + Separador + Resposta + Complemento.
    void LogResultado(const QByteArray& Resposta, const QByteArray& Separador = " - Resposta: ",
                      const QByteArray& Complemento = QByteArray());
    // Appends a line to ArqLOG (with Traduz its control bytes made readable); a failure
    // to write is ignored.
    void GravaLog(const QByteArray& AString, bool Traduz = false);
    // The time of a log line, "hh:nn:ss:zzz".
    static QByteArray Hora();

    TZIVoDevice* fpDevice = nullptr;
    bool fpAtivo = false;
    QString fpModeloStr;
    double fpUltimoPesoLido = 0;
    QByteArray fpUltimaResposta;
    QString fpArqLOG;
    int fpPosIni = 0;
    int fpPosFim = 0;
};
