#pragma once

#include "ZIVoCHQClass.h"

// How the PertoCheck fills the cheque; sent as the hexadecimal digit of the position.
enum TPreenchimentoCheque {
    tpcPreenchimentoSimples,
    tpcPreenchimentoChancela,
    tpcPreenchimentoLeituraCMC7,
    tpcPreenchimentoChancelaLeituraCMC7,
    tpcPreenchimentoSimplesComAno4Digitos,
    tpcPreenchimentoChancelaComAno4Digitos,
    tpcPreenchimentoLeituraCMC7ComAno4Digitos,
    tpcPreenchimentoChancelaLeituraCMC7ComAno4Digitos,
    tpcPreenchimentoSimplesCruzamento,
    tpcPreenchimentoCruzamentoChancela,
    tpcPreenchimentoCruzamentoLeituraCMC7,
    tpcPreenchimentoCruzamentoChancelaLeituraCMC7,
    tpcPreenchimentoCruzamentoComAno4Digitos,
    tpcPreenchimentoCruzamentoChancelaComAno4Digitos,
    tpcPreenchimentoCruzamentoLeituraCMC7ComAno4Digitos,
    tpcPreenchimentoCruzamentoChancelaLeituraCMC7ComAno4Digitos
};

// Perto's PertoCheck on a serial port (DTR/DSR): framed commands STX text ETX and an
// XOR check byte, acknowledged by ACK or NAK, answered by STX, one character, the data
// (a three-digit status first, "000" for success), ETX and a check byte. It reads the
// cheque's magnetic line (CMC-7) and fills the cheque itself.
class TZIVoCHQPerto : public TZIVoCHQClass {
public:
    explicit TZIVoCHQPerto(QObject* AOwner);

    bool AguardandoResposta() const { return fsAguardandoResposta; }
    // The fields of the magnetic line read by the last TravarCheque.
    QString BancoLido() const { return fsBancoLido; }
    QString AgenciaLida() const { return fsAgenciaLida; }
    QString ContaLida() const { return fsContaLida; }
    QString ChequeLido() const { return fsChequeLido; }
    QString CompLida() const { return fsCompLida; }
    TPreenchimentoCheque PreenchimentoCheque() const { return fsPreenchimentoCheque; }
    void SetPreenchimentoCheque(TPreenchimentoCheque Valor) { fsPreenchimentoCheque = Valor; }

    // Exception "... requer" LF "Porta Serial (COMn)" unless the port is serial.
    void Ativar() override;
    // Reads the magnetic line ("="), checks the status and fills the read fields and CMC7.
    void TravarCheque() override;
    // Ejects the cheque (">") and checks the status.
    void DestravarCheque() override;
    // Reads the magnetic line, then payee and city (when given), date and the fill
    // command with the bank; each status checked. The cheque is not ejected.
    void ImprimirCheque() override;
    // Up to two texts of 60 characters in upper case: two lines as they are, three or
    // more joined by " / " and cut at 60 and 120.
    void ImprimirVerso(const QStringList& AStringList) override;
    // Stores the date and sends "+BOM PARA: dd/mm/yy", checking the status.
    void SetBomPara(const QDateTime& Valor) override;

    // Sends one command and answers the reply's data (also in RespostaComando), waiting
    // SecTimeOut seconds for the acknowledgement and again for the reply.
    QByteArray EnviaComando(const QByteArray& cmd, int SecTimeOut);
    // STX cmd ETX and the XOR of those bytes; empty for an empty command.
    static QByteArray PreparaCmd(const QByteArray& cmd);
    // Raises "PertoCheck retorno erro: " + the status + LF + " " + its text unless the
    // reply's status is "000".
    static void VerificaErro(const QByteArray& Err);

private:
    // The larger of 30 s and the port's time-out.
    int TimeOutLongo() const;
    // Sends the command and checks the status of its reply.
    QByteArray Comando(const QByteArray& cmd, int SecTimeOut);

    bool fsAguardandoResposta = false;
    QString fsBancoLido;
    QString fsContaLida;
    QString fsAgenciaLida;
    QString fsChequeLido;
    QString fsCompLida;
    TPreenchimentoCheque fsPreenchimentoCheque = tpcPreenchimentoSimples;
};
