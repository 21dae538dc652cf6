#pragma once

// The recording driver: a fiscal printer driver for tests that writes down every
// operation it receives, with its arguments, as one text line, answers the readings
// and the tables from a script, and raises scripted errors at the n-th call.
//
//   TRegistroGravador registro;            // the driver of ecfTeste for this scope
//   TZIVoECF ecf;
//   ecf.SetModelo(ecfTeste);
//   TECFGravador& g = Gravador(ecf);
//   g.Tabela("FormasPagamento", {"01|DINHEIRO|0|0|01/01/2024 00:00:00||"})
//    .Responde("NumSerie", "BE0512345")
//    .Falha("EfetuaPagamentoNaoFiscal", 1, "sem papel");
//   ... run the code under test ...
//   EXPECT_EQ(g.Chamadas(), (QStringList{"AbreNaoFiscal(, , )", ...}));
//
// Lines: the operation's name, then its arguments in parentheses separated by ", "
// (none: the bare name). Texts as they are, byte texts one character per byte,
// numbers in C form ("10.12"), booleans "true"/"false", dates "dd/mm/yyyy hh:nn:ss",
// enumerations by value name, document sets as "[docTodos]". Out-parameters (line
// lists, var answers) are not written. Readings are not recorded, but they count as
// calls: their actions and scripted failures apply.
//
// Printer operations only record and answer (a scripted result or nothing); the base
// algorithms (NaoFiscalCompleto, Sangria, Suprimento, PreparaTEF, CorrigeEstadoErro,
// PafMF_GerarCAT52, TestaPodeAbrirCupom, LerTotaisTotalizadoresNaoTributados, Desativar)
// record and then run the base. UsaBase switches that per operation. Table loads record,
// make the list as the base does and add the scripted rows. Ativar without the base only
// marks the driver active with Estado estLivre (no port is opened).
//
// The test printer: with UsaPorta the driver talks to the component's device (a pty of
// SerialFalsa through PortaMapeada, or a TPortaInternaTeste). Ativar then runs the base
// (log banner, port opened) and leaves the printer estLivre, and every recorded operation
// but Ativar and Desativar, once its action and scripted failure have run, sends its
// line (in the printer's code page) through EnviaComando. Whatever the mode, a command
// cmd goes out as STX cmd ETX, the reply is complete at ETX, STX "OK" ETX or
// STX "OK|data" ETX answers (data is the result), and STX "ERRO|msg" ETX raises
// EZIVoECFErro(msg).

#include "ImpressaoQt.h"
#include "ZIVoECF.h"
#include "ZIVoECFClass.h"
#include "ZIVoECFModelos.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>

// A model value beyond the enumeration under which tests register their drivers.
constexpr TZIVoECFModelo ecfTeste = TZIVoECFModelo(ecfECFVirtual + 1);

class TECFGravador : public TZIVoECFClass {
public:
    // With a model of the creation table, that model's creation settings; else the
    // model name "Teste".
    explicit TECFGravador(QObject* Dono, TZIVoECFModelo Modelo = ecfTeste);

    // ---- script
    // The answer of a reading or the result of an operation, by name: a text, number,
    // boolean, date-time, TZIVoECFEstado (as int) or, for the operations that fill a
    // line list, a QStringList.
    TECFGravador& Responde(const QString& Nome, const QVariant& Valor);
    // The rows a table load adds, as their AsString texts ("UnidadesMedida": "Indice|Descricao").
    // Tables: Aliquotas, TotalizadoresNaoTributados (replacing the base rows),
    // FormasPagamento, RelatoriosGerenciais, ComprovantesNaoFiscais, UnidadesMedida.
    TECFGravador& Tabela(const QString& Nome, const QStringList& Linhas);
    // Raises E(Mensagem) at the Chamada-th call of Operacao (from 1; 0: every call), after
    // recording it and running its action.
    template <class E = EZIVoECFErro>
    TECFGravador& Falha(const QString& Operacao, int Chamada, const QString& Mensagem)
    {
        fsFalhas.append({Operacao, Chamada, [Mensagem]() { throw E(Mensagem); }});
        return *this;
    }
    // Runs Acao on every call of Operacao, right after recording it.
    TECFGravador& Ao(const QString& Operacao, std::function<void()> Acao);
    // Whether Operacao runs the base after recording.
    TECFGravador& UsaBase(const QString& Operacao, bool Usa = true);
    // The state the driver reports.
    void MudaEstado(TZIVoECFEstado Estado) { fpEstado = Estado; }
    // Whether the printer reports a memory of fiscal documents.
    void MudaMFD(bool MFD) { fpMFD = MFD; }
    // The test printer on the component's device (see above).
    TECFGravador& UsaPorta(bool Usa = true);
    bool UsandoPorta() const { return fsUsaPorta; }
    // The data of the last "OK|data" reply.
    QByteArray DadosResposta() const { return fsDadosResposta; }

    // ---- what was recorded
    QStringList Chamadas() const { return fsChamadas; }
    // Calls of one operation or reading so far.
    int Contagem(const QString& Operacao) const { return fsContagem.value(Operacao); }
    void LimpaChamadas();

    // ---- readings
    QString ModeloStr() override;
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumLoja() override;
    QString NumSerie() override;
    QString NumSerieMFD() override;
    QString NumVersao() override;
    double Subtotal() override;
    double TotalPago() override;
    QString NumReducoesZRestantes() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QByteArray Cliche() override;
    QString UsuarioAtual() override;
    QDateTime DataHoraSB() override;
    QString SubModeloECF() override;
    QString PAF() override;
    QDateTime DataMovimento() override;
    QDateTime DataHoraUltimaReducaoZ() override;
    double GrandeTotal() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCFC() override;
    QString NumGNFC() override;
    QString NumCRZ() override;
    QString NumCFD() override;
    QString NumNCN() override;
    QString NumCCDC() override;
    double VendaBruta() override;
    double TotalTroco() override;
    double TotalAcrescimos() override;
    double TotalCancelamentos() override;
    double TotalCancelamentosEmAberto() override;
    double TotalDescontos() override;
    double TotalSubstituicaoTributaria() override;
    double TotalNaoTributado() override;
    double TotalIsencao() override;
    double TotalNaoFiscal() override;
    double TotalAcrescimosISSQN() override;
    double TotalCancelamentosISSQN() override;
    double TotalCancelamentosEmAbertoISSQN() override;
    double TotalDescontosISSQN() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalAcrescimosOPNF() override;
    double TotalCancelamentosOPNF() override;
    double TotalDescontosOPNF() override;
    QString NumCOOInicial() override;
    int NumUltItem() override;
    QString DadosUltimaReducaoZ() override;
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool Arredonda() override;
    bool ChequePronto() override;
    TZIVoECFTipoDocumento TipoUltimoDocumento() override;

    // ---- the test printer's protocol
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;

    // ---- operations
    void Ativar() override;
    void Desativar() override;
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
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
    void CarregaUnidadesMedida() override;
    void ProgramaUnidadeMedida(QByteArray& Descricao) override;
    void AbreCupom() override;
    void AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                             const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                             const QString& Plataforma, TZIVoECFTipoBilhete Tipo, const QString& UFDestino,
                             const QString& PassageiroRG, const QString& PassageiroNome,
                             const QString& PassageiroEnd) override;
    void LegendaInmetroProximoItem() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                   int CodDepartamento) override;
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar, double Valor,
                          const QByteArray& Observacao) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;
    void CancelaItemVendido(int NumItem) override;
    void CancelaItemVendidoParcial(int NumItem, double Quantidade) override;
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto) override;
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                           int IndiceBMP) override;
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
    void CancelaItemNaoFiscal(int AItem) override;
    void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                 int IndiceBMP) override;
    void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                    int IndiceBMP) override;
    int EstornaCCD(bool Todos) override;
    void AbreGaveta() override;
    void LeituraX() override;
    void LeituraXSerial(QStringList& Linhas) override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void SegundaViaVinculado() override;
    void ReimpressaoVinculado() override;
    void FechaRelatorio() override;
    void PulaLinhas(int NumLinhas) override;
    void CortaPapel(bool CorteParcial) override;
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    QByteArray LeituraCMC7() override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void MudaArredondamento(bool Arredondar) override;
    void PreparaTEF() override;
    void CorrigeEstadoErro(bool Reducao) override;
    void ImpactoAgulhas(int NivelForca) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade) override;
    void ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                        TZIVoECFTipoContador TipoContador) override;
    void ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo) override;
    void ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                const QByteArray& StrInicial, const QByteArray& StrFinal) override;
    void PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& DirArquivos,
                          const QString& NumeroSerie) override;
    void IdentificaOperador(const QString& Nome) override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    QByteArray RetornaInfoECF(const QString& Registrador) override;
    bool TestaPodeAbrirCupom() override;
    bool DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta) override;
    void ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo,
                                    TZIVoAlinhamento AAlinhamento) override;

protected:
    // Records the call, runs its action and scripted failure; true when the base should run.
    bool Registra(const QString& Operacao, const QStringList& Argumentos = QStringList());
    // Counts the call and runs its action and scripted failure (readings: nothing recorded).
    void Executa(const QString& Operacao);
    // The scripted answer of Nome, or invalid.
    QVariant Valor(const QString& Nome) const { return fsRespostas.value(Nome); }
    bool Roteirizado(const QString& Nome) const { return fsRespostas.contains(Nome); }
    // The scripted lines of an operation that fills a line list.
    void PreencheLinhas(const QString& Operacao, QStringList& Linhas) const;

private:
    template <class Lista>
    void PreencheTabela(const QString& Nome, Lista* L);

    struct TFalha {
        QString Operacao;
        int Chamada;
        std::function<void()> Lanca;
    };
    QStringList fsChamadas;
    QHash<QString, int> fsContagem;
    QHash<QString, QVariant> fsRespostas;
    QHash<QString, QStringList> fsTabelas;
    QList<TFalha> fsFalhas;
    QHash<QString, std::function<void()>> fsAcoes;
    QSet<QString> fsUsaBase;
    bool fsUsaPorta = false;
    QByteArray fsDadosResposta;
};

// The argument texts of the recorded lines.
QString ArgGravado(const QString& Valor);
QString ArgGravado(const QByteArray& Valor);
QString ArgGravado(const char* Valor);
QString ArgGravado(double Valor);
QString ArgGravado(int Valor);
QString ArgGravado(bool Valor);
QString ArgGravado(QChar Valor);
QString ArgGravado(const QDateTime& Valor);
QString ArgGravado(TZIVoECFTipoDocumentoSet Valor);

// Registers the recording driver under a model value for the life of the object and
// puts the previous registration back afterwards.
class TRegistroGravador {
public:
    explicit TRegistroGravador(TZIVoECFModelo Modelo = ecfTeste);
    ~TRegistroGravador();
    TRegistroGravador(const TRegistroGravador&) = delete;
    TRegistroGravador& operator=(const TRegistroGravador&) = delete;

private:
    TZIVoECFModelo fsModelo;
    TZIVoECFFabricaDriver fsAnterior;
};

// The component's driver as the recording driver (the test fails when it is another).
TECFGravador& Gravador(TZIVoECF& ECF);
