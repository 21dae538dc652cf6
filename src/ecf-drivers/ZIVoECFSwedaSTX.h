#pragma once

// The driver of the Sweda fiscal printers that speak the STX protocol: commands are
// texts ("34|A4") framed STX seq text ETX sum, acknowledged with one byte, and answered
// with blocks STX seq task type code data ETX sum, each acknowledged in turn; "!" blocks
// report state changes and progress. The printer keeps its tables and counters in
// fixed-layout information registers read with "34|" + name and cached until the next
// command that may change them.

#include "ListaDona.h"
#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

#include <memory>

// One information register as read: its name and its content.
class TZIVoECFSwedaInfo34 {
public:
    QString Secao;
    QByteArray Dados;
};

// The registers read since the last command that may change them.
class TZIVoECFSwedaCache : public TListaDona<TZIVoECFSwedaInfo34> {
public:
    // Index of the first item whose Secao equals Secao exactly; -1 when none.
    int AchaSecao(const QString& Secao) const;
    int Add(TZIVoECFSwedaInfo34* Obj) { return TListaDona::Add(std::unique_ptr<TZIVoECFSwedaInfo34>(Obj)); }
    TZIVoECFSwedaInfo34* GetObject(int Index) const { return &Item(Index); }
    void SetObject(int Index, TZIVoECFSwedaInfo34* Obj) { Substitui(Index, std::unique_ptr<TZIVoECFSwedaInfo34>(Obj)); }
};

class TZIVoECFSwedaSTX : public TZIVoECFClass {
public:
    explicit TZIVoECFSwedaSTX(QObject* AOwner);
    ~TZIVoECFSwedaSTX() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    bool VerificaFimImpressao(QDateTime& TempoLimite) override;
    void Ativar() override;
    // The content of an information register ("34|" + name; "34" alone when empty).
    QByteArray RetornaInfoECF(const QString& Registrador) override;

    // The frame of a command (the sequence byte advanced, 43 .. 254); empty for empty.
    QByteArray MontaQuadro(const QByteArray& cmd);
    // The sum of the bytes modulo 256.
    static char CalculaDigito(const QByteArray& Texto);
    // The message of a result code; empty for 0.
    static QString DescricaoErro(int Codigo);
    // The blocks without the "!" ones, but for the CMC-7 reading result (110).
    static QByteArray RemoveBlocosEstado(const QByteArray& Texto);
    // Runs compressed as byte ESC count expanded: the byte repeated count - 31 times.
    static QByteArray ExpandeRepeticoes(const QByteArray& Texto);
    // The data of the ">" blocks, em dashes made hyphens.
    static QByteArray ExtraiDadosBlocos(const QByteArray& Texto);
    // NUL bytes made blanks, cut at the first ETX.
    static QByteArray LimpaDados(const QByteArray& Texto);
    // Valor with Decimais decimals and a comma ("2,50"), no thousands separator.
    static QByteArray FormataNumero(double Valor, int Decimais);

    QString VerProtocolo() const { return fsVerProtocolo; }
    quint8 Sequencia() const { return fsSEQ; }

    // ---- state
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void CarregaTotalizadoresNaoTributados() override;
    void LerTotaisTotalizadoresNaoTributados() override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaRelatoriosGerenciais() override;
    void LerTotaisRelatoriosGerenciais() override;
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;
    bool ParamDescontoISSQN() override;

    // ---- readers
    QDateTime DataHora() override;
    bool HorarioVerao() override;
    QString NumCRO() override;
    QString NumCRZ() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCCF() override;
    QString NumCFD() override;
    QString NumCupom() override;
    QString NumCDC() override;
    QString NumNCN() override;
    QString NumGNFC() override;
    QString NumCFC() override;
    QString NumLoja() override;
    QString NumECF() override;
    QString SubModeloECF() override;
    QString NumSerie() override;
    QString NumVersao() override;
    QString NumSerieMFD() override;
    QString UsuarioAtual() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QByteArray Cliche() override;
    QString PAF() override;
    QDateTime DataHoraSB() override;
    QDateTime DataMovimento() override;
    QDateTime DataHoraUltimaReducaoZ() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    double Subtotal() override;
    double TotalPago() override;
    int NumUltItem() override;
    double TotalTroco() override;
    double TotalAcrescimos() override;
    double TotalDescontos() override;
    double TotalCancelamentos() override;
    double TotalAcrescimosISSQN() override;
    double TotalDescontosISSQN() override;
    double TotalCancelamentosISSQN() override;
    double TotalAcrescimosOPNF() override;
    double TotalDescontosOPNF() override;
    double TotalCancelamentosOPNF() override;
    double TotalSubstituicaoTributaria() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    QString NumCOOInicial() override;
    QString NumReducoesZRestantes() override;
    QString DadosUltimaReducaoZ() override;

private:
    // The status byte (1 or 2) of a "34" reply; 0 when absent.
    static int ByteStatus(const QByteArray& Resposta, int Qual);
    // Characters De .. De + Tamanho - 1 (1-based) of a register's content.
    QByteArray Registro(const QString& Nome, int De, int Tamanho);
    QString TextoRegistro(const QString& Nome, int De, int Tamanho);
    // An amount in cents of a register, trimmed before the positions apply.
    double ValorRegistro(const QString& Nome, int De, int Tamanho);
    QDateTime DataHoraRegistro(const QString& Nome, int Dia, bool ComHora);
    double ValorDoTotalizador(const QString& Chave) const;

    quint8 fsSEQ = 42;
    QString fsVerProtocolo;
    std::unique_ptr<TZIVoECFSwedaCache> fsCache34;
    QByteArray fsRespostasComando;
    int fsFalhasRX = 0;
    bool fsPoucoPapel = false;
    QString fsSubModelo;
    QString fsApplicationPath;
    QByteArray fsTextoReducaoZ;  // the Z-reduction text of DadosUltimaReducaoZ
};
