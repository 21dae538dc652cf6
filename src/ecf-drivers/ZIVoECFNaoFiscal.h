#pragma once

// A plain text printer standing in for a fiscal printer: the driver keeps every counter,
// total and table a fiscal printer keeps in the state file "ZIVoECF" + printer number +
// ".INI" beside the program, lays out each document as lines of text and prints them.
// Every document printed is kept in the ".MFD" file of the same name (the printer's
// detail memory), from which it gives the detail-memory reading, its mirror and the Ato
// COTEPE/ICMS 17/04 files.
//
// An operation goes to the detail memory first (its records, with the lines it prints,
// as one group chained to every record before it), then to the state file, then to
// paper; the ".BUF" file of the same name (the buffer file) keeps how far the paper got,
// so that a document cut by a crash is printed, from where it stopped, at the next
// activation. An activation that
// finds the detail memory one operation ahead of the state file (a stop between the two)
// takes the state over that operation, and prints what the paper lacks: nothing a
// printer recorded is ever printed twice or undone.
//
// The state file is the printer's memory, kept as a fiscal printer keeps its own: it is
// read and written only as a plain file inside the program folder (a link, or a name
// outside that folder, is refused) and only its owner may read it. The state file and
// the detail memory are held against each other at every activation: a value that is
// not a number, a key the emulator writes that is missing (once it has written the
// file), a Z missing from its fiscal memory, a counter or grand total behind its last Z,
// a grand total below zero, a detail memory that does not run from its first COO to the
// state's, or a Z of either that the other does not hold as it is, refuses the printer
// (EZIVoECFMemoriaInvalida) before anything is printed, never read as 0. So does a
// detail memory whose chain of records is broken (a line changed, taken out or put in),
// one that ends before the place the state file was written at (cut short), or one that
// does not hold the state file's record there (another file). A missing state
// file starts a new memory (a new printer, with a serial of its own) only while
// PermiteNovaMemoria holds and no detail memory of an earlier one is there; a state file
// the emulator has not written yet (a new printer's, set up by hand or by the first run)
// may leave out keys, and takes their defaults. A state file lost or put back from an
// older copy is rebuilt from the detail memory (ReconstroiMemoria). A detail memory an
// earlier version wrote (no chain) is taken once as the other checks find it and chained
// from its end on; once per printer: a printer of FitasEncadeadas (the program keeps
// them) is refused a state file without its place or a detail memory without its chain.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class TIniFile;

struct TZIVoECFNaoFiscalAliquota {
    double Aliquota = 0;  // percent
    bool Iss = false;
    double TotalDia = 0;
    QString Descricao;
};

struct TZIVoECFNaoFiscalFormaPagamento {
    QString Descricao;
    double TotalDia = 0;
    QString Indice;
};

struct TZIVoECFNaoFiscalComprovanteNaoFiscal {
    QString Descricao;
    double TotalDia = 0;
    QString Indice;
};

struct TZIVoECFNaoFiscalItemCupom {
    QString Descricao;
    QString Codigo;
    double ValorUnit = 0;
    double Qtd = 0;
    int PosAliq = 0;     // position in the rate list
    double BaseICMS = 0;  // net amount credited to the rate
    double Desconto = 0;  // discount (negative) or surcharge in money
};

struct TZIVoECFNaoFiscalPagamentoCupom {
    double ValorPago = 0;
    int PosFPG = 0;
};

struct TZIVoECFNaoFiscalCNFCupom {
    double Valor = 0;
    int PosCNF = 0;
};

// One Redução Z as the emulator's fiscal memory keeps it: the day it closed, when it
// was made, its counters and the day's totals (per rate, payment method and non-fiscal
// kind by their positions in the tables, which only grow).
struct TZIVoECFNaoFiscalReducaoZ {
    QDate DataMovimento;
    QDateTime DataHoraEmissao;
    int CRZ = 0, CRO = 0, COOInicial = 0, COO = 0, CCF = 0, GNF = 0, GRG = 0, CDC = 0, CFC = 0;
    double GrandeTotal = 0, VendaBruta = 0, Cancelamentos = 0, Descontos = 0, Acrescimos = 0, Troco = 0;
    QList<double> Aliquotas, FormasPagamento, ComprovantesNaoFiscais;

    // One line of the state file: the fields separated by "|", the lists by ";".
    QString Texto() const;
    // The record of a line of Texto; false when the line is not one.
    static bool DoTexto(const QString& Linha, TZIVoECFNaoFiscalReducaoZ& Z);
};

class TZIVoECFNaoFiscal : public TZIVoECFClass {
public:
    explicit TZIVoECFNaoFiscal(QObject* AOwner);
    ~TZIVoECFNaoFiscal() override;

    // ---- activation, raw text, state
    void Ativar() override;
    void Desativar() override;
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    TZIVoECFEstado Estado() override;
    bool HorarioVerao() override { return fsE.VERAO; }
    bool Arredonda() override { return ArredondaItemMFD(); }
    QString NomeArqINI() const;
    void SetNomeArqINI(const QString& Valor);
    QString ArqBuf() const;
    // The detail memory: the state file's name with the extension ".MFD".
    QString ArqMFD() const;
    // Whether a missing state file may start a new memory (true at creation). The program
    // sets it false: there a new printer is set up before its first start, and a state
    // file that is not there is a memory lost.
    bool PermiteNovaMemoria() const { return fsPermiteNovaMemoria; }
    void SetPermiteNovaMemoria(bool Valor) { fsPermiteNovaMemoria = Valor; }
    // The printers whose detail memory is known to be chained, by serial number (trimmed,
    // in upper case), with the moment it was first found chained. The files of one of them
    // without the chain (a state file without its place in the detail memory, a detail
    // memory without its digests: a copy from before the chain, or one whose digests were
    // taken out) are refused at the activation and by the rebuild, naming the copy needed;
    // an earlier version's files are taken only for a printer not in the list. Empty at
    // creation.
    QMap<QString, QDateTime> FitasEncadeadas() const { return fsFitasEncadeadas; }
    void SetFitasEncadeadas(const QMap<QString, QDateTime>& Valor) { fsFitasEncadeadas = Valor; }

    // Printer commands (bytes).
    QByteArray GavetaCmd() const { return fsGavetaCmd; }
    void SetGavetaCmd(const QByteArray& V) { fsGavetaCmd = V; }
    QByteArray CortaPapelCompletoCmd() const { return fsCortaPapelCompletoCmd; }
    void SetCortaPapelCompletoCmd(const QByteArray& V) { fsCortaPapelCompletoCmd = V; }
    QByteArray CortaPapelParcialCmd() const { return fsCortaPapelParcialCmd; }
    void SetCortaPapelParcialCmd(const QByteArray& V) { fsCortaPapelParcialCmd = V; }
    QByteArray CmdImpCondensado() const { return fsCmdImpCondensado; }
    void SetCmdImpCondensado(const QByteArray& V) { fsCmdImpCondensado = V; }
    QByteArray CmdImpExpandidoUmaLinha() const { return fsCmdImpExpandidoUmaLinha; }
    void SetCmdImpExpandidoUmaLinha(const QByteArray& V) { fsCmdImpExpandidoUmaLinha = V; }
    QByteArray CmdImpFimExpandido() const { return fsCmdImpFimExpandido; }
    void SetCmdImpFimExpandido(const QByteArray& V) { fsCmdImpFimExpandido = V; }
    QByteArray CmdImpZera() const { return fsCmdImpZera; }
    void SetCmdImpZera(const QByteArray& V) { fsCmdImpZera = V; }

    // A stored command: "#"-code tokens separated by commas ("#27,v,#150"); a token that is
    // not "#" + a number stays as its characters.
    static QByteArray ComandoDoTexto(const QString& Texto);
    static QString TextoDoComando(const QByteArray& Comando);
    // Qtd × ValorUnit to cents: ABNT NBR 5891 with ArredondaItemMFD, else truncated.
    double TotalItem(double ValorUnit, double Qtd) const;
    // The text justified to Largura: "|" spread as blanks.
    static QString Justifica(const QString& Texto, int Largura);
    int ColunasExpandido() const;

    // ---- documents
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override;
    void CancelaItemVendido(int NumItem) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;
    // A withdrawal or top-up: a non-fiscal receipt of the kind DescricaoCNF with no
    // payment; its amount goes to that kind's totaliser, never to a payment method's.
    void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                 int IndiceBMP) override;
    void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                    int IndiceBMP) override;
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void FechaRelatorio() override;
    void AbreGaveta() override;
    void CortaPapel(bool CorteParcial) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;

    // ---- readings, tables, information
    // The last coupon's payments kept in the state file until the next document.
    std::optional<QList<std::pair<QString, double>>> PagamentosUltimoCupom() override;
    void LeituraX() override;
    void ReducaoZ(const QDateTime& DataHora) override;
    // The fiscal memory: the Z's of a period (their movement days) or of a range of Z
    // counters, printed as a reading or given as its lines.
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    // The data of the Z the printer would make now, and of the last one it made (empty
    // text before the first).
    QString DadosReducaoZ() override;
    QString DadosUltimaReducaoZ() override;
    // The Z of that counter from the fiscal memory; one it does not hold raises.
    QString DadosReducaoZCRZ(int CRZ) override;
    QDateTime DataHoraUltimaReducaoZ() override;
    // The detail memory: the printed text of the documents of a period (their emission
    // days) or of a COO range, as lines or as a mirror file; and the Ato COTEPE/ICMS
    // 17/04 file of the fiscal memory (finMF: the Z's, records E01, E02, E12, E13) or of
    // the detail memory (finMFD: also the documents, E14, E15, E16, E21), by period or by
    // a COO or CRZ range. Files are CP1252 with CR LF; a relative name lies in the program
    // folder. Other purposes are refused (EZIVoECFCMDInvalido).
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas, TZIVoECFTipoDocumentoSet Documentos) override;
    void EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade) override;
    void ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                        TZIVoECFTipoContador TipoContador) override;
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override { CarregaAliquotas(); }
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override { CarregaFormasPagamento(); }
    TZIVoECFFormaPagamento* AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                             bool IgnorarAcentos) override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override { CarregaComprovantesNaoFiscais(); }
    TZIVoECFComprovanteNaoFiscal* AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                   bool IgnorarCase) override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;
    QString NumCupom() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCCF() override;
    QString NumCFC() override;
    QString NumCRO() override;
    QString NumCRZ() override;
    // The day's first COO; before the day's first document, the COO it will have.
    QString NumCOOInicial() override;
    QString NumECF() override { return fsNumECF; }
    QString NumSerie() override { return fsNumSerie; }
    QString IE() override { return fsIE; }
    QString CNPJ() override { return fsCNPJ; }
    QString PAF() override { return fsPAF; }
    QString IM() override { return fsIM; }
    QString UsuarioAtual() override { return QStringLiteral("0001"); }
    QString SubModeloECF() override { return QStringLiteral("BETA"); }
    QString NumVersao() override { return QStringLiteral("0.9.0a"); }
    QDateTime DataHoraSB() override;
    QByteArray Cliche() override;
    QDateTime DataMovimento() override { return fsE.Dia; }
    double GrandeTotal() override;
    double VendaBruta() override;
    double TotalPago() override;
    double Subtotal() override;
    double TotalSubstituicaoTributaria() override;
    double TotalNaoTributado() override;
    double TotalIsencao() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalAcrescimos() override;
    double TotalTroco() override;
    int NumUltItem() override { return int(fsE.ItensCupom.size()); }

    // What the tests look at.
    const QList<TZIVoECFNaoFiscalAliquota>& AliquotasNaoFiscal() const { return fsE.Aliquotas; }
    const QList<TZIVoECFNaoFiscalFormaPagamento>& FormasPagamentoNaoFiscal() const { return fsE.FormasPagamento; }
    const QList<TZIVoECFNaoFiscalItemCupom>& ItensCupom() const { return fsE.ItensCupom; }
    const QList<TZIVoECFNaoFiscalReducaoZ>& MemoriaFiscal() const { return fsE.Reducoes; }

    // What a rebuilt memory holds: its last COO, its Z counter and grand total, the day
    // it has open and its last Z's day (invalid before the first), its serial, and the
    // name the state file it replaced was kept under (empty when there was none).
    struct TReconstrucao {
        int COO = 0;
        int CRZ = 0;
        double GrandeTotal = 0;
        QDate DiaMovimento;
        QDate DiaUltimaZ;
        QString Serie;
        QString ArquivoAnterior;
    };
    // The state file rebuilt from the detail memory, for a state file lost or put back
    // from an older copy (the emulator inactive): the last state the detail memory keeps
    // (an "E" record: it keeps one at every activation that finds the state changed since
    // the last, and after a table or the summer time changes), its fiscal memory from the
    // Z records, and every document after that state done again on it as the printer did
    // it (counters, the day's totals per rate, payment method and non-fiscal kind,
    // cancellations, discounts, change, grand total, each Z). The serial must be
    // SerieEsperada (the till's printer; empty, or a memory without one: not compared).
    // The result is held against
    // the detail memory as an activation holds it, and never behind the state file it
    // replaces (its COO, Z counter, grand total and place in the detail memory, as far
    // as the file tells them), before it replaces anything; the file it replaces is kept
    // beside it as "<name>.<yyyyMMddHHmmss>". Raises EZIVoECFMemoriaInvalida naming what
    // cannot be rebuilt and, when the detail memory falls short, the copy of it needed
    // (nothing written then).
    TReconstrucao ReconstroiMemoria(const QString& SerieEsperada);
    // The rebuild done in memory only (the emulator inactive): what ReconstroiMemoria
    // would give (no file named), or its refusal; nothing is written, nothing of it kept.
    TReconstrucao SimulaReconstrucao(const QString& SerieEsperada);

private:
    // Everything the snapshot keeps.
    struct TEstadoNF {
        bool VERAO = false;
        QDateTime Dia;
        TZIVoECFEstado Estado = estLivre;
        int ReducoesZ = 0, LeiturasX = 0, CuponsCancelados = 0;
        double CuponsCanceladosTotal = 0;
        // COOInicial 0: the day has no document yet (the next one is its first).
        int COOInicial = 0, COOFinal = 0, NumCupom = 0, NumGNF = 0, NumGRG = 0, NumCDC = 0, NumCER = 0, NumCCF = 0;
        double GrandeTotal = 0, VendaBruta = 0, SubTotal = 0, TotalPago = 0;
        // The day's items cancelled (their net), discounts and surcharges on the
        // subtotal, and change given.
        double ItensCanceladosTotal = 0, Descontos = 0, Acrescimos = 0, Troco = 0;
        // Every Z made, oldest first.
        QList<TZIVoECFNaoFiscalReducaoZ> Reducoes;
        QList<TZIVoECFNaoFiscalAliquota> Aliquotas;
        QList<TZIVoECFNaoFiscalFormaPagamento> FormasPagamento;
        QList<TZIVoECFNaoFiscalComprovanteNaoFiscal> ComprovantesNaoFiscais;
        QList<TZIVoECFNaoFiscalItemCupom> ItensCupom;
        QList<TZIVoECFNaoFiscalPagamentoCupom> PagamentosCupom;
    };

    // The detail memory as read: the file's bytes and its whole records (up to the end of
    // its last whole group), the damage found (empty: none).
    struct TLinhaFita {
        qint64 Inicio = 0, Tamanho = 0;  // the record in the bytes, its digest left out
        qint64 Fim = 0;                  // the end of its line
        quint64 Resumo = 0;              // the chain's value after it
        bool FechaGrupo = true;          // the last record of a write
        bool Encadeada = false;          // it carries its digest (else an earlier version's)
    };
    struct TFitaLida {
        QByteArray Tudo;
        QList<TLinhaFita> Linhas;
        qint64 Fim = 0;        // the end of the last whole group
        quint64 Resumo = 0;    // the chain's value there
        bool Encadeada = false;  // it holds chained records
        QString Dano;
        QByteArrayView Registro(const TLinhaFita& L) const { return QByteArrayView(Tudo).sliced(L.Inicio, L.Tamanho); }
        // The line that ends a group at Posicao (-1: none) and the chain's value there.
        qsizetype LinhaQueTerminaEm(qint64 Posicao) const;
        quint64 ResumoEm(qint64 Posicao) const;
    };
    // Reads the detail memory and follows its chain (the damage said, not raised).
    TFitaLida LeFitaDetalhe() const;
    // The bytes a "T" record says were printed.
    static QByteArray ImpressoDoRegistro(QByteArrayView Registro);

    // What the detail memory holds, read once at an activation (ResumoMFD).
    struct TResumoMFD {
        int PrimeiroCOO = 0;  // the first document's COO (0: none)
        int UltimoCOO = 0;    // the last document's
        bool UltimoGravado = false;  // the state file was written with the last document
        int CCF = 0, GNF = 0, GRG = 0, CDC = 0;  // the last document's counters
        QMap<int, int> Reducoes;     // each Z document's COO and its CRZ
        QMap<int, QString> RegistrosZ;  // each Z's record (its fiscal-memory line) by CRZ
        QString UltimoEstado;        // the last state kept ("E"), empty when none
        bool EstadoPorUltimo = false;  // the file ends with that state
        QString Desordem;            // documents out of sequence, said as the refusal says it
    };
    // What an activation read: the detail memory and what it holds, the place the state
    // file was written at (-1: a file from before the chain), and whether the state was
    // taken over the operation a stop left in the detail memory alone.
    struct TLeituraMemoria {
        TFitaLida Fita;
        TResumoMFD Resumo;
        qint64 FimNoEstado = -1;
        bool Adiante = false;
    };

    // The document's state as the commands check it: a cash receipt being paid is in
    // estPagamento here (Estado tells estNaoFiscal).
    TZIVoECFEstado EstadoInterno();
    // The state file's name (and so the buffer's and the detail memory's) of the port's tag
    // or of NomeArqINI, and the printer number the tag gives.
    void DefineArquivos();
    // The state file read and held against the detail memory (see the class comment), the
    // state taken over an operation the detail memory holds after it; what was read.
    TLeituraMemoria LeArqINI();
    // The state file's place in the detail memory (FimMFD and ResumoMFD) held against it;
    // answers that place (-1 for a file from before the chain).
    qint64 ConfereLugarNaFita(const TIniFile& Ini, const TFitaLida& Fita) const;
    // The state taken over the records the detail memory holds after the place the state
    // file was written at: the one operation a stop kept from the state file (more is a
    // state file older than its detail memory). Answers whether anything was taken.
    bool LevaEstadoAdiante(const TFitaLida& Fita, qint64 FimNoEstado);
    // The records of Fita from line De on done again on the state in memory, as the printer
    // did them (the rebuild's and LevaEstadoAdiante's); Recusa names what does not give
    // the state back, and raises.
    void RefazRegistros(const TFitaLida& Fita, qsizetype De, const std::function<void(const QString&)>& Recusa);
    // The state's values and tables of Ini (the state file, or a state kept in the detail
    // memory). Completo: a file the emulator wrote, which holds every key it writes;
    // PrimeiroCOOFita: the detail memory's first COO (0: none), where a file without
    // COOInicialMFD has it begin.
    void LeEstado(const TIniFile& Ini, bool Completo, int PrimeiroCOOFita);
    // The fiscal memory of the state file's Memoria_Fiscal section.
    void LeMemoriaFiscal(const TIniFile& Ini);
    // The fiscal memory against the state's Z counter: every Z from CRZInicialMemoria on,
    // none missing, the last the counter's.
    void ConfereMemoriaFiscal() const;
    void GravaArqINI();
    // The whole state into Ini: Novo writes the layout sections of a new file too;
    // ComMemoriaFiscal the Memoria_Fiscal section; TodosItens every open item's section
    // (else only when their count changed since the last write).
    void EscreveEstado(TIniFile& Ini, bool Novo, bool ComMemoriaFiscal, bool TodosItens);
    // The state as the detail memory keeps it (an "E" record's text): the state file as a
    // new one would be written, without its fiscal memory (kept by the Z records).
    QString TextoEstado();
    // Notes the state in the detail memory (an "E" record, written with the next records).
    void AnotaEstadoMFD();
    void AvisoLegal();
    // The buffer file opened: its mark, or the lines an earlier version left in it.
    void AbreArqBuf();
    // The lines of the document being composed emptied.
    void ZeraBuffer() { fsBuffer.clear(); }
    // Sends Bytes and waits for the printer; Enviado runs once they are sent, before the
    // wait (a stop in the wait finds them marked).
    void EnviaStringImpressora(const QByteArray& Bytes, const std::function<void()>& Enviado = {});

    // ---- an operation: refused before anything changes (ProntaParaGravar), its records
    // and printed lines to the detail memory as one group (GravaOperacao: a failure there
    // puts everything back), then the state file and the paper (SegueOperacao).
    // The last operation's state file written now when it could not be then, and, for an
    // operation that prints (Imprime), the lines still waiting printed and the printer
    // on line; raises otherwise.
    void ProntaParaGravar(bool Imprime);
    void GravaOperacao(const QList<QByteArray>& Linhas);
    // The operation is the printer's: its snapshot taken again; a state file that cannot be
    // written is written before the next operation (fsEstadoAtrasado), lines the printer
    // does not take wait for it.
    void SegueOperacao();
    // Mudancas (the state's changes and their records) with the lines Linhas: the whole
    // operation. Without lines, the state it leaves goes to the detail memory.
    void Registra(const std::function<void()>& Mudancas, const QList<QByteArray>& Linhas);
    // What waits for the paper at an activation: the lines of the detail memory after the
    // buffer file's mark (when it is a place of Fita), else after the state file's place.
    void PendentesDaFita(const TFitaLida& Fita, qint64 FimNoEstado);
    // Prints what waits, marking each line; raises when the printer does not take one.
    void ImprimePendentes();
    // The buffer file's mark: of the group ending at Fim (chain value Resumo), Impressas
    // lines are on paper (TodasImpressas: all), and no line after it.
    void MarcaImpressao(qint64 Fim, quint64 Resumo, int Impressas);
    static constexpr int TodasImpressas = 999999;
    // The snapshot; the detail-memory records noted after it go with it when it is put back.
    void SalvaEstado()
    {
        fsW = fsE;
        fsMFDNoSnapshot = fsMFDPendente.size();
    }
    void RestauraEstado()
    {
        fsE = fsW;
        if (fsMFDPendente.size() > fsMFDNoSnapshot)
            fsMFDPendente.resize(fsMFDNoSnapshot);
    }
    // A file of the memory (state, buffer, detail memory) as the emulator may use it: a
    // plain file or none, not a link, inside the program folder. Refuses otherwise.
    void ConfereArquivoDaMemoria(const QString& Arquivo) const;
    static TResumoMFD ResumoMFD(const TFitaLida& Fita, const QString& Arquivo);
    // The state file's values and its fiscal memory against each other and against the
    // detail memory (see the class comment); refuses a memory that does not hold.
    void ConfereMemoria(const TResumoMFD& Fita) const;
    // At an activation: the Z's of the fiscal memory the detail memory has no record of,
    // and the state when it changed since the last one kept, written to the detail memory
    // (with the state file, then whole). Ancora: a detail memory from before the chain,
    // whose chain begins here (the state kept, and written with its place).
    void CompletaMFD(const TResumoMFD& Fita, bool Ancora);
    // The refusal of a damaged memory: the file and what is wrong (while rebuilding, the
    // detail memory the rebuild could not use and why).
    [[noreturn]] void MemoriaDanificada(const QString& Motivo) const;
    // The same for damage of the detail memory: that file, and the copy of it that gives
    // the printer back (one that reaches the state file's COO).
    [[noreturn]] void FitaDanificada(const QString& Motivo) const;
    // The refusal of the files of a printer of FitasEncadeadas that lack the chain (the
    // state file's place, when Ini is given; the detail memory's digests, when Fita has
    // lines and none chained), naming the copy needed; nothing for another printer, or
    // for files that have it. Serie: the printer's serial as the files tell it.
    void ConfereEncadeamento(const QString& Serie, const TIniFile* Ini, const TFitaLida& Fita) const;
    // Nothing of a memory refused stays to be read.
    void EsqueceMemoria();
    // ReconstroiMemoria (Grava: the rebuilt state file written) and SimulaReconstrucao;
    // RefazMemoria is their work, the rebuild flag set.
    TReconstrucao Reconstroi(const QString& SerieEsperada, bool Grava);
    TReconstrucao RefazMemoria(const QString& SerieEsperada, bool Grava);

    // ---- the detail memory. Records wait in fsMFDPendente and are appended to the
    // ".MFD" file as one group (GravaMFD) before the state file is written (so the detail
    // memory never lags the state file, nor the paper). In a file from before the chain,
    // a document may be told again after a stop, and the last telling counts.
    void AnotaMFD(const QStringList& Campos);
    // The lines printed, under the current COO.
    void AnotaImpresso(const QList<QByteArray>& Linhas);
    // The opening of the document the current COO numbers: Denominacao "CF" coupon, "CN"
    // non-fiscal receipt, "CC" linked coupon, "RG" management report, "LX", "RZ", "MF"
    // (fiscal-memory reading), "CA" (the cancellation of the last coupon).
    void AnotaDocumento(const char* Denominacao);
    void GravaMFD();
    struct TDocumentoMFD;
    // The detail memory read, by COO.
    QMap<int, TDocumentoMFD> LeMFD() const;
    QList<TDocumentoMFD> DocumentosMFD(const std::function<bool(const TDocumentoMFD&)>& Escolhe,
                                       TZIVoECFTipoDocumentoSet Documentos) const;
    QStringList TextoMFD(const QList<TDocumentoMFD>& Documentos);
    void GravaTextoMFD(const QString& Arquivo, const QStringList& Linhas) const;
    // The Ato COTEPE/ICMS 17/04 file of the Z's and, for finMFD, the documents chosen.
    void GravaArquivoCotepe(const QByteArray& NomeArquivo, TZIVoECFFinalizaArqMFD Finalidade,
                            const QList<TZIVoECFNaoFiscalReducaoZ>& Reducoes, const QList<TDocumentoMFD>& Documentos,
                            const QString& DiaInicial, const QString& DiaFinal);
    // How a document stands to the movement day: within it, opening a new one (the
    // first reading after a Z or a day change) or closing it (the Z: the next document
    // is the next day's first).
    enum TDiaDocumento { ddNoDia, ddNovoDia, ddFechaDia };
    // Denominacao as AnotaDocumento tells it. The operation checked first by
    // ProntaParaGravar(true), before any change.
    void FinalizaDocumento(TDiaDocumento Dia, const char* Denominacao);
    void InsereCabecalho(QList<QByteArray>& Lista);
    void InsereTituloCupom();
    void InsereRodape();
    // Opens a document the buffer describes: snapshot, lists emptied, state, FinalizaDocumento.
    void AbreDocumento(TZIVoECFEstado Novo, const char* Denominacao, const std::function<void()>& AposSnapshot = {});
    void ImprimeTexto(const QByteArray& Linha);
    // The body of a reading; for a Z (Reducao) the counters it closes the day with.
    void MontaCorpoLeitura(bool Reducao);
    // The totaliser of the rate at Posicao of the table as the readings and the legal
    // files name it: F1, N1 and I1 at 0 to 2, else its index from 01, T or S and the rate
    // in hundredths (18 % at 5: "06T1800"); empty past the table.
    QString NomeTotalizador(int Posicao) const;
    // A reading's lines of the day's totals per rate, "name|value" (Total of each
    // position of the table): substitution, exemption and non-incidence, then the rates
    // of the table's positions below Ate.
    QStringList LinhasTotalizadores(const std::function<double(int)>& Total, qsizetype Ate = -1) const;
    // The Z of the day as it would be made now.
    TZIVoECFNaoFiscalReducaoZ ReducaoDoDia() const;
    // What each command does to the state once its lines are printed, shared by the command
    // and the rebuild from the detail memory: an item of that total (its own discount (-)
    // or surcharge) sold; item NumItem of that total cancelled; the subtotal with its
    // discount (-) or surcharge, in the document's state Estado; a payment of method Pos
    // (answers its number among the coupon's payments, before the change); a non-fiscal
    // item of kind Pos; the open or last document cancelled; the day closed by a Z emitted
    // then (answers the Z).
    void SomaItem(TZIVoECFNaoFiscalItemCupom Item, double Total, double DescontoAcrescimo);
    void TiraItem(int NumItem, double Total);
    void Subtotaliza(double Valor, TZIVoECFEstado Estado);
    int Paga(int Pos, double Valor);
    void SomaItemNaoFiscal(int Pos, double Valor);
    void Cancela(bool NaoFiscal);
    TZIVoECFNaoFiscalReducaoZ FechaDia(const QDateTime& Emissao);
    // The Z data object (the component's DadosReducaoZClass) filled with Z, its text.
    QString PreencheDadosReducaoZ(const TZIVoECFNaoFiscalReducaoZ& Z);
    // The reading of the fiscal memory's Z's that Escolhe picks, for the period told by Periodo.
    QList<QByteArray> LinhasMemoriaFiscal(const std::function<bool(const TZIVoECFNaoFiscalReducaoZ&)>& Escolhe,
                                          const QString& Periodo, bool Simplificada);
    void ImprimeMemoriaFiscal(const QList<QByteArray>& Linhas);
    // Closes a coupon or non-fiscal receipt; ExigePagamento: the payments must reach its total.
    void FechaDocumento(const QByteArray& Observacao, bool ExigePagamento);
    void LeComandosGavetaCorte();
    int PosicaoFormaPagamento(const QString& Indice) const;
    int PosicaoComprovanteNaoFiscal(const QString& Indice) const;
    // Layout: encoded texts and the expanded and separator lines.
    QByteArray Texto(const QString& T) { return CodificarPaginaDeCodigoECF(T); }
    QByteArray Centro(const QString& T, int Largura, QChar Preenche = u' ');
    QByteArray Justificado(const QString& T) { return Texto(Justifica(T, Colunas())); }
    QByteArray Expandido(const QString& T, bool Justificar);
    QByteArray LinhaDe(QChar C) { return QByteArray(Colunas(), char(C.unicode())); }
    void Adiciona(const QByteArray& Linha) { fsBuffer.append(Linha); }
    void AdicionaPedacos(const QString& T);
    QString EstadoNaoE(const char* Palavra) const;

    QString fsNomeArqINI;
    QString fsArqINI;
    std::unique_ptr<QFile> fsArqBuf;
    QList<QByteArray> fsBuffer;
    QString fsNumSerie, fsNumECF, fsIE, fsCNPJ, fsPAF, fsIM;
    int fsCRO = 1;
    QStringList fsCabecalho;
    QStringList fsCabecalhoItem;
    QString fsMascaraItem;
    QByteArray fsGavetaCmd, fsCortaPapelCompletoCmd, fsCortaPapelParcialCmd;
    QByteArray fsCmdImpCondensado, fsCmdImpExpandidoUmaLinha, fsCmdImpFimExpandido, fsCmdImpZera;
    TEstadoNF fsE;
    TEstadoNF fsW;
    QList<TZIVoECFNaoFiscalCNFCupom> fsCNFCupom;
    int fsItensCount = 0;
    bool fsPermiteNovaMemoria = true;
    QMap<QString, QDateTime> fsFitasEncadeadas;
    QByteArrayList fsMFDPendente;
    qsizetype fsMFDNoSnapshot = 0;
    // Where the detail memory ends, and the chain's value there, as this printer left it.
    qint64 fsFimMFD = 0;
    quint64 fsResumoMFD = 0;
    // The last operation's state file was not written (see SegueOperacao).
    bool fsEstadoAtrasado = false;
    // Lines of the detail memory not on paper yet: their group (its end and chain value)
    // and their place among its printed lines.
    struct TLinhaPendente {
        qint64 Fim = 0;
        quint64 Resumo = 0;
        int Indice = 0;
        QByteArray Linha;
    };
    QList<TLinhaPendente> fsPendentes;
    // The buffer file's mark as read or last written.
    struct TMarcaBuf {
        qint64 Fim = 0;
        quint64 Resumo = 0;
        int Impressas = 0;
    };
    std::optional<TMarcaBuf> fsMarcaBuf;
    // The lines an earlier version's buffer file held (a document not known to be printed).
    QList<QByteArray> fsBufAntigo;
    // The state file's Aviso_Legal ("SIM": the legal notice at every activation).
    QString fsAvisoLegal = QStringLiteral("SIM");
    // The first COO of the detail memory (COOInicialMFD of the state file).
    int fsCOOInicialMFD = 1;
    // The first Z counter of the fiscal memory (CRZInicialMemoria).
    int fsCRZInicialMemoria = 1;
    // A rebuild under way (MemoriaDanificada says so).
    bool fsReconstruindo = false;
};
