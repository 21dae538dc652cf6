// The plain-printer emulator's state file and buffer file, activation, the derived state,
// the document frame (header, title, footer), the layout services and the raw send.

#include "ZIVoECFNaoFiscal.h"

#include "Caminhos.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {
const QString Variaveis = QStringLiteral("Variaveis");
const QString Impressora = QStringLiteral("Impressora");
// Given as the default when a list is read, so that a missing key, which ends the list, differs
// from a key with empty text. A stored line or description equal to this text would end its list
// early.
const QString Fim = QStringLiteral("*FIM*");
const QString SecaoMemoriaFiscal = QStringLiteral("Memoria_Fiscal");
// The keys of [Variaveis] every state file the emulator writes holds (COOInicialMFD came
// later: a file without it has its detail memory begin at the first document it holds).
const char* const ChavesEstado[] = {
    "Estado",      "Aviso_Legal", "NumECF",      "IE",          "CNPJ",        "PAF",
    "IM",          "NumSerie",    "CRO",         "NumCupom",    "NumGNF",      "NumGRG",
    "NumCDC",      "NumCER",      "GrandeTotal", "VendaBruta",  "NumCCF",      "DiaMovimento",
    "HorarioVerao", "ReducoesZ",  "LeiturasX",   "COOInicial",  "COOFinal",    "SubTotal",
    "TotalPago",   "CuponsCancelados", "CuponsCanceladosTotal", "ItensCanceladosTotal", "Descontos",
    "Acrescimos",  "Troco",       "Operador",    "CRZInicialMemoria"};

QString Dois(int n) { return ZerosEsquerda(n, 2); }
QString Tres(int n) { return ZerosEsquerda(n, 3); }
double R2(double v) { return ArredondaDecimais(v, 2, raMeioAcima); }

QString DataTexto(const QDate& D) { return D.toString(QStringLiteral("dd/MM/yyyy")); }

QString Dinheiro(double V) { return QString::number(R2(V), 'f', 2); }
QString ListaTexto(const QList<double>& L)
{
    QStringList t;
    for (double v : L)
        t << Dinheiro(v);
    return t.join(u';');
}
// Reverse of ListaTexto. The early return is needed because splitting an empty text yields one
// empty piece, which is no number and would refuse an empty list. On failure L is left partly
// filled.
bool ListaDoTexto(const QString& T, QList<double>& L)
{
    L.clear();
    if (T.isEmpty())
        return true;
    for (const QString& v : T.split(u';')) {
        bool ok = false;
        L << v.toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}
}  // namespace

// ---- the fiscal memory's records

QString TZIVoECFNaoFiscalReducaoZ::Texto() const
{
    // The record has 20 fields in a fixed order: 2 dates, 9 counters, 6 amounts and 3 lists joined
    // by ";". DoTexto reads them by position, so a field added or moved here must be changed there
    // too, and records already stored would no longer read.
    QStringList c{DataMovimento.toString(Qt::ISODate), DataHoraEmissao.toString(Qt::ISODate)};
    for (int n : {CRZ, CRO, COOInicial, COO, CCF, GNF, GRG, CDC, CFC})
        c << QString::number(n);
    for (double v : {GrandeTotal, VendaBruta, Cancelamentos, Descontos, Acrescimos, Troco})
        c << Dinheiro(v);
    c << ListaTexto(Aliquotas) << ListaTexto(FormasPagamento) << ListaTexto(ComprovantesNaoFiscais);
    return c.join(u'|');
}

bool TZIVoECFNaoFiscalReducaoZ::DoTexto(const QString& Linha, TZIVoECFNaoFiscalReducaoZ& Z)
{
    const QStringList c = Linha.split(u'|');
    // Exactly the count Texto writes; a line cut short or with an extra separator is refused
    // before any field is read.
    if (c.size() != 20)
        return false;
    // Filled apart and copied to Z at the end, so a refused line leaves the caller's record as it
    // was.
    TZIVoECFNaoFiscalReducaoZ z;
    z.DataMovimento = QDate::fromString(c[0], Qt::ISODate);
    z.DataHoraEmissao = QDateTime::fromString(c[1], Qt::ISODate);
    bool ok = z.DataMovimento.isValid() && z.DataHoraEmissao.isValid();
    // These pointers follow the order in which Texto writes the counters: the first is field 2,
    // the last field 10. The amounts take 11 to 16 and the lists 17 to 19. Both loops stop at the
    // first value that does not convert, so ok is not overwritten by a later good one.
    int* inteiros[] = {&z.CRZ, &z.CRO, &z.COOInicial, &z.COO, &z.CCF, &z.GNF, &z.GRG, &z.CDC, &z.CFC};
    for (int i = 0; i < 9 && ok; ++i)
        *inteiros[i] = c[2 + i].toInt(&ok);
    double* valores[] = {&z.GrandeTotal, &z.VendaBruta, &z.Cancelamentos, &z.Descontos, &z.Acrescimos, &z.Troco};
    for (int i = 0; i < 6 && ok; ++i)
        *valores[i] = c[11 + i].toDouble(&ok);
    ok = ok && ListaDoTexto(c[17], z.Aliquotas) && ListaDoTexto(c[18], z.FormasPagamento) &&
         ListaDoTexto(c[19], z.ComprovantesNaoFiscais);
    if (ok)
        Z = z;
    return ok;
}

TZIVoECFNaoFiscal::TZIVoECFNaoFiscal(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    AplicaConfigModelo(ecfNaoFiscal);
    // It keeps every document it prints (its detail memory) and gives the files of it.
    fpMFD = true;
    fsIE = QStringLiteral("012.345.678.90");
    fsCNPJ = QStringLiteral("01.234.567/0001-22");
    fsPAF = QStringLiteral("ZIVoMonitor");
    fsIM = QStringLiteral("1234-0");
    fsCRO = 1;
    SetArredondaItemMFD(true);
    fsCabecalho = {QStringLiteral("Nome da Empresa"), QStringLiteral("Nome da Rua , 1234  -  Bairro"),
                   QStringLiteral("Cidade  -  UF  -  99999-999"),
                   QStringLiteral("CNPJ: 01.234.567/0001-22    IE: 012.345.678.90")};
    fsCabecalhoItem = {QStringLiteral("ITEM   CODIGO             DESCRICAO"),
                       QStringLiteral(".             QTDxUNITARIO   Aliq    VALOR (R$)"), QString(Colunas(), u'-')};
    fsMascaraItem = QStringLiteral(
        "III CCCCCCCCCCCCC DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD QQQQQQQQ UUxVVVVVVVVV AAAAAAA TTTTTTTTTTT");
    // Default control bytes in the ESC/P manner: 0x0F for condensed print, 0x0E for one expanded
    // line, 0x14 to end it and ESC @ to reset. LeEstado replaces them with those of the state file
    // when it has them.
    fsCmdImpCondensado = QByteArray(1, 0x0F);
    fsCmdImpExpandidoUmaLinha = QByteArray(1, 0x0E);
    fsCmdImpFimExpandido = QByteArray(1, 0x14);
    fsCmdImpZera = QByteArray("\x1B@");
    // The day is set before the snapshot, so that the first saved state already carries a valid
    // date.
    fsE.Dia = Agora();
    SalvaEstado();
}

TZIVoECFNaoFiscal::~TZIVoECFNaoFiscal()
{
    if (fsArqBuf)
        fsArqBuf->close();
}

// ---- commands in the state file

QByteArray TZIVoECFNaoFiscal::ComandoDoTexto(const QString& Texto)
{
    // Parts are separated by commas; "#" and a number give one byte, anything else its own
    // characters. "#27,#64" gives ESC @, and "#27,w" gives ESC w. A comma that belongs to the
    // command has to be written as "#44", since empty parts are skipped.
    QByteArray r;
    for (const QString& t : Trim(Texto).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = t.startsWith(u'#') ? t.mid(1).toInt(&ok) : 0;
        if (ok)
            r += char(n);
        else
            r += t.toLatin1();
    }
    return r;
}

// Reverse of ComandoDoTexto, with a number for each byte. The cast to quint8 matters for bytes
// above 127: where char is signed, 0x96 would come out as a negative number instead of "#150".
QString TZIVoECFNaoFiscal::TextoDoComando(const QByteArray& Comando)
{
    QStringList t;
    for (char c : Comando)
        t.append(u'#' + QString::number(quint8(c)));
    return t.join(u',');
}

// ---- names

QString TZIVoECFNaoFiscal::NomeArqINI() const
{
    // A name set by the program wins over the file in use, and the default built from the printer
    // number is reached when neither is known.
    if (!fsNomeArqINI.isEmpty())
        return fsNomeArqINI;
    if (!fsArqINI.isEmpty())
        return fsArqINI;
    return PastaPrograma() + QStringLiteral("ZIVoECF") + (fsNumECF.isEmpty() ? QStringLiteral("001") : fsNumECF) +
           QStringLiteral(".INI");
}

// Another file may belong to another printer. The commands and the number are cleared because
// LeComandosGavetaCorte and LeEstado read them from the file only while they are empty; kept, they
// would hide what the new file says.
void TZIVoECFNaoFiscal::SetNomeArqINI(const QString& Valor)
{
    fsNomeArqINI = Valor;
    fsGavetaCmd.clear();
    fsCortaPapelCompletoCmd.clear();
    fsCortaPapelParcialCmd.clear();
    fsNumSerie.clear();
    fsNumECF.clear();
}

// Buffer and detail memory take their names from the state file, so the three stay side by side
// and change together when fsArqINI changes.
QString TZIVoECFNaoFiscal::ArqBuf() const { return TrocaExtensao(fsArqINI, QStringLiteral(".BUF")); }
QString TZIVoECFNaoFiscal::ArqMFD() const { return TrocaExtensao(fsArqINI, QStringLiteral(".MFD")); }

// ---- layout

QString TZIVoECFNaoFiscal::Justifica(const QString& Texto, int Largura) { return EspalhaColunas(Texto, Largura); }

int TZIVoECFNaoFiscal::ColunasExpandido() const
{
    // Without an expand command the text prints at normal width and may use the full line.
    // Otherwise a character takes two columns: 48 gives 24. An odd width rounds to the even half,
    // so 45 gives 22 and 47 gives 24.
    if (fsCmdImpExpandidoUmaLinha.isEmpty())
        return Colunas();
    return int(ArredondaDecimais(Colunas() / 2.0, 0, raMeioPar));
}

// The text is cut to the width before it is centred, so a long one loses its end instead of
// running onto a second line.
QByteArray TZIVoECFNaoFiscal::Centro(const QString& T, int Largura, QChar Preenche)
{
    return Texto(AlinhaCentro(T.left(Largura), Largura, Preenche));
}

QByteArray TZIVoECFNaoFiscal::Expandido(const QString& T, bool Justificar)
{
    const int n = ColunasExpandido();
    return fsCmdImpExpandidoUmaLinha + (Justificar ? Texto(Justifica(T, n)) : Centro(T, n)) + fsCmdImpFimExpandido;
}

// Cuts by column count alone, without looking for blanks: 100 characters on 48 columns give 48, 48
// and 4. Empty text adds no line. The step is Colunas(), which must therefore be at least 1;
// LeEstado ignores a lower value.
void TZIVoECFNaoFiscal::AdicionaPedacos(const QString& T)
{
    for (int i = 0; i < T.size(); i += Colunas())
        Adiciona(Texto(T.mid(i, Colunas())));
}

double TZIVoECFNaoFiscal::TotalItem(double ValorUnit, double Qtd) const
{
    const double v = Qtd * ValorUnit;
    // The flag decides what happens to the third decimal: 0.777 x 1.00 becomes 0.78 when rounded
    // and 0.77 when cut. A change here alters item totals, and so the sums built on them.
    return ArredondaItemMFD() ? ArredondaDecimais(v, 2, raABNT) : TruncaDecimais(v, 2);
}

// ---- sending

void TZIVoECFNaoFiscal::EnviaStringImpressora(const QByteArray& Bytes, const std::function<void()>& Enviado)
{
    // The earlier flag is kept and put back by the local struct's destructor, so it is restored on
    // the normal return, on the time-out and when the device throws.
    const bool antes = AguardandoResposta();
    SetAguardandoResposta(true);
    struct Restaura {
        TZIVoECFNaoFiscal* D;
        bool V;
        ~Restaura() { D->SetAguardandoResposta(V); }
    } restaura{this, antes};
    Device()->EnviaString(Bytes);
    // Called once the bytes are handed over and before the wait. What it records therefore stands
    // even if the printer then fails to come back on line and the time-out is thrown.
    if (Enviado)
        Enviado();
    // The printer must come back on line; it is waited for at most the time-out.
    const QDateTime limite = Agora().addSecs(std::max(TimeOut(), 1));
    do {
        Dorme(IntervaloAposComando());
        if (Device()->EmLinha(1))
            return;
    } while (Agora() < limite);
    throw EZIVoECFTimeOut(QStringLiteral("Impressora %1 não está respondendo").arg(ModeloStr()));
}

QByteArray TZIVoECFNaoFiscal::EnviaComando_ECF(const QByteArray& cmd)
{
    // The text is broken to the printer's columns before it goes. There is no reply to read, so
    // the text sent is also kept and returned as the answer; if the send throws, the fields keep
    // their earlier values.
    const QByteArray texto = QuebraLinhas(QString::fromLatin1(cmd), Colunas()).toLatin1();
    EnviaStringImpressora(texto);
    fpComandoEnviado = texto;
    fpRespostaComando = texto;
    return texto;
}

// ---- state file

void TZIVoECFNaoFiscal::AvisoLegal()
{
    const QString texto =
        QStringLiteral("Este Emulador destina-se EXCLUSIVAMENTE para auxiliar no desenvolvimento de aplicativos para as "
                       "impressoras fiscais. \r\n\r\nUsar o emulador para fins comerciais sem a devida impressão do Cupom "
                       "Fiscal ou Nota Fiscal pode caracterizar crime de Sonegação Fiscal.\r\n\r\nContinua com o uso do "
                       "Emulador ?");
    // Anything but Yes, including Cancel, throws. On a new printer this comes before the serial
    // number is made and the file is written, so a refusal leaves no state file behind.
    if (Dialogs::Mensagem(texto, Dialogs::TituloAviso, Dialogs::icAviso, Dialogs::btYesNoCancel) != Dialogs::mrYes)
        throw EZIVoECFErro(QStringLiteral("Uso indevido do emulador"));
}

// Does not return: both branches throw, and callers go on after the call as if the value were
// good. While the memory is being rebuilt, the message blames the detail memory, which is then the
// source, instead of the state file.
void TZIVoECFNaoFiscal::MemoriaDanificada(const QString& Motivo) const
{
    if (fsReconstruindo)
        throw EZIVoECFMemoriaInvalida(
            QStringLiteral("A memória do emulador não pode ser reconstruída de %1: %2").arg(ArqMFD(), Motivo));
    throw EZIVoECFMemoriaInvalida(QStringLiteral("Memória do emulador danificada em %1: %2 A impressora não é usada "
                                                 "até que o arquivo seja restaurado de uma cópia.")
                                      .arg(fsArqINI, Motivo));
}

// Like MemoriaDanificada, for the detail memory. The message names the COO that a restored copy
// must reach, so the state has to be loaded before this is called; that is why LeArqINI reports
// the tape's damage after LeEstado.
void TZIVoECFNaoFiscal::FitaDanificada(const QString& Motivo) const
{
    if (fsReconstruindo)
        MemoriaDanificada(Motivo);
    throw EZIVoECFMemoriaInvalida(QStringLiteral("Memória do emulador danificada em %1: %2 A impressora não é usada "
                                                 "até que o arquivo seja restaurado de uma cópia que chegue ao COO %3 "
                                                 "(o do estado %4).")
                                      .arg(ArqMFD(), Motivo)
                                      .arg(fsE.NumCupom)
                                      .arg(fsArqINI));
}

void TZIVoECFNaoFiscal::ConfereArquivoDaMemoria(const QString& Arquivo) const
{
    const QFileInfo info(Arquivo);
    // The link is tested on its own and first, because exists() and isFile() answer for the link's
    // target.
    if (info.isSymLink())
        throw EZIVoECFMemoriaInvalida(
            QStringLiteral("Memória do emulador recusada: %1 é um link simbólico. A memória da impressora é lida e "
                           "gravada somente como arquivo comum na pasta do programa.")
                .arg(Arquivo));
    // Its folder, links resolved, is the program folder or one below it.
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString programa = QFileInfo(PastaPrograma()).canonicalFilePath();
    // An empty canonical path means that the folder does not exist, and is refused. The slash
    // added to the prefix keeps out a neighbour with a longer name: "/app2" begins with "/app" but
    // not with "/app/".
    if (pasta.isEmpty() || programa.isEmpty() ||
        (pasta != programa && !pasta.startsWith(programa + u'/')))
        throw EZIVoECFMemoriaInvalida(
            QStringLiteral("Memória do emulador recusada: %1 fica fora da pasta do programa (%2).")
                .arg(Arquivo, PastaPrograma()));
    // A file that does not exist yet passes, as it must for a new printer; a folder or other
    // special entry under that name does not.
    if (info.exists() && !info.isFile())
        throw EZIVoECFMemoriaInvalida(QStringLiteral("Memória do emulador recusada: %1 não é um arquivo.").arg(Arquivo));
}

TZIVoECFNaoFiscal::TLeituraMemoria TZIVoECFNaoFiscal::LeArqINI()
{
    // The three paths are checked before any of them is opened, so a refused path is not read at
    // all.
    for (const QString& arquivo : {fsArqINI, ArqBuf(), ArqMFD()})
        ConfereArquivoDaMemoria(arquivo);
    TLeituraMemoria r;
    fsFimMFD = 0;
    fsResumoMFD = 0;
    if (!QFile::exists(fsArqINI)) {
        // A detail memory without its state file is an earlier printer's memory lost.
        if (!fsPermiteNovaMemoria || QFile::exists(ArqMFD()))
            throw EZIVoECFMemoriaInvalida(
                QStringLiteral("Memória do emulador não encontrada: %1 não existe. A impressora não é usada sem a sua "
                               "memória (contadores, totalizador geral e Reduções Z) e não começa outra com o número "
                               "de série desta: restaure o arquivo de uma cópia.")
                    .arg(fsArqINI));
        AvisoLegal();
        // Eight fixed characters, twelve of date and time and a blank make 21, the width
        // InsereRodape gives the number. The time makes printers started at different seconds
        // differ.
        fsNumSerie = QStringLiteral("ZIVO01NF") + Agora().toString(QStringLiteral("ddMMyyHHmmss")) + u' ';
        fsE.Aliquotas.clear();
        // Three entries with rate 0 hold positions 0 to 2 of the new table, identified by their
        // description alone.
        for (const char* d : {"FF", "NN", "II"})
            fsE.Aliquotas.append({0, false, 0, QString::fromLatin1(d)});
        fpAliquotas.reset();
        fsE.FormasPagamento = {{QStringLiteral("DINHEIRO"), 0, QStringLiteral("01")}};
        fpFormasPagamento.reset();
        fsAvisoLegal = QStringLiteral("SIM");
        // The memory starts with what comes next: with the counter at 0 the first document is COO
        // 1, and likewise for the first Z.
        fsCOOInicialMFD = fsE.NumCupom + 1;
        fsCRZInicialMemoria = fsE.ReducoesZ + 1;
        GravaArqINI();
        r.FimNoEstado = 0;
        return r;
    }
    // The tape is read before the state, because its first and last COO decide how strictly
    // LeEstado reads the file and where the detail memory begins.
    r.Fita = LeFitaDetalhe();
    r.Resumo = ResumoMFD(r.Fita, ArqMFD());
    const TResumoMFD& fita = r.Resumo;
    const TIniFile ini(fsArqINI);
    // A file the emulator wrote (its detail memory holds a document, or it has the keys
    // only the emulator writes) holds every key: one missing is a file cut or damaged,
    // never an older format. (A new printer's file stopped at its first activation, after
    // the detail memory kept its state and before the file was written whole, is still
    // the new printer's.)
    const bool completo = fita.UltimoCOO > 0 || ini.ValueExists(Variaveis, QStringLiteral("CRZInicialMemoria")) ||
                          ini.ValueExists(Variaveis, QStringLiteral("COOInicialMFD"));
    // The order of these checks matters. The chain check needs the serial number just loaded, the
    // fiscal memory is compared with the Z counter just loaded, and the tape's damage is reported
    // after both, because its message quotes the state's last COO.
    LeEstado(ini, completo, fita.PrimeiroCOO);
    ConfereEncadeamento(fsNumSerie, &ini, r.Fita);
    LeMemoriaFiscal(ini);
    ConfereMemoriaFiscal();
    if (!r.Fita.Dano.isEmpty())
        FitaDanificada(r.Fita.Dano);
    // The result is the byte of the tape up to which the state file goes, or -1 when the file does
    // not say. Records after that byte are operations the state has not taken in yet, which
    // LevaEstadoAdiante applies.
    r.FimNoEstado = ConfereLugarNaFita(ini, r.Fita);
    r.Adiante = r.FimNoEstado >= 0 && LevaEstadoAdiante(r.Fita, r.FimNoEstado);
    ConfereMemoria(fita);
    // Asked of a memory that holds only: a refused one shows nothing but its refusal.
    if (fsAvisoLegal == u"SIM")
        AvisoLegal();
    return r;
}

void TZIVoECFNaoFiscal::ConfereEncadeamento(const QString& Serie, const TIniFile* Ini, const TFitaLida& Fita) const
{
    // The stored serial number ends in a blank, so it is trimmed and put in capitals to match the
    // keys. A printer that is not in the list passes here without further demands.
    const QString serie = Trim(Serie).toUpper();
    const auto desde = fsFitasEncadeadas.constFind(serie);
    if (serie.isEmpty() || desde == fsFitasEncadeadas.cend())
        return;
    QStringList falta;
    if (Ini && (!Ini->ValueExists(Variaveis, QStringLiteral("FimMFD")) ||
                !Ini->ValueExists(Variaveis, QStringLiteral("ResumoMFD"))))
        falta << QStringLiteral("%1 não tem o lugar em que foi gravado com a memória de fita detalhe ([%2] FimMFD e "
                                "ResumoMFD)")
                     .arg(fsArqINI, Variaveis);
    // An empty tape is accepted when there is a state file to go with it. Without one, the tape is
    // the sole source and has to be chained.
    if (!Fita.Encadeada && (!Fita.Linhas.isEmpty() || !Ini))
        falta << QStringLiteral("%1 não tem os resumos que encadeiam os seus registros").arg(ArqMFD());
    if (falta.isEmpty())
        return;
    const QString quando = desde.value().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QString texto =
        QStringLiteral("a impressora de série %1 tem a memória de fita detalhe encadeada desde %2, e %3: os arquivos "
                       "são de uma cópia de antes disso, ou os resumos foram tirados. A impressora não é usada até que "
                       "%4 e o seu estado %5 sejam restaurados de uma mesma cópia feita depois de %2.")
            .arg(serie, quando, falta.join(QStringLiteral(", e ")), ArqMFD(), fsArqINI);
    if (fsReconstruindo)
        throw EZIVoECFMemoriaInvalida(
            QStringLiteral("A memória do emulador não pode ser reconstruída de %1: %2").arg(ArqMFD(), texto));
    throw EZIVoECFMemoriaInvalida(QStringLiteral("Memória do emulador recusada: ") + texto);
}

// Finds the byte of the tape where the state file was written and proves that the tape is the same
// one. Returns -1 for an unchained pair, and the start of the first chained record when the chain
// was begun just before this file would have been written.
qint64 TZIVoECFNaoFiscal::ConfereLugarNaFita(const TIniFile& Ini, const TFitaLida& Fita) const
{
    const bool temFim = Ini.ValueExists(Variaveis, QStringLiteral("FimMFD"));
    const bool temResumo = Ini.ValueExists(Variaveis, QStringLiteral("ResumoMFD"));
    if (!temFim && !temResumo) {
        // Written before the detail memory was chained: taken as the other checks find it,
        // once. A detail memory chained since is newer than the file, unless its chain is
        // only what the first activation that chains it writes before this file (the
        // state: Z's and its state record, one group), which it takes over.
        if (!Fita.Encadeada)
            return -1;
        // The search needs no upper limit because the tape is known to be chained here, so one of
        // its lines must be.
        qsizetype primeira = 0;
        while (!Fita.Linhas.at(primeira).Encadeada)
            ++primeira;
        // True when the chained part is a single group made of E and Z records: the closing mark
        // must stand on the last line and on no earlier one. A second group, or a record of
        // another kind, means the printer went on working after this file was written.
        bool soAncora = Fita.Linhas.last().FechaGrupo;
        for (qsizetype i = primeira; i < Fita.Linhas.size() && soAncora; ++i) {
            const QByteArrayView registro = Fita.Registro(Fita.Linhas.at(i));
            soAncora = (registro.startsWith("E|") || registro.startsWith("Z|")) &&
                       (Fita.Linhas.at(i).FechaGrupo == (i + 1 == Fita.Linhas.size()));
        }
        if (!soAncora)
            MemoriaDanificada(QStringLiteral("[%1] FimMFD falta: o arquivo é de antes de a memória de fita detalhe (%2) "
                                             "encadear os seus registros (uma cópia mais antiga).")
                                  .arg(Variaveis, ArqMFD()));
        return Fita.Linhas.at(primeira).Inicio;
    }
    for (const auto& [tem, chave] : {std::pair{temFim, "FimMFD"}, std::pair{temResumo, "ResumoMFD"}})
        if (!tem)
            MemoriaDanificada(QStringLiteral("[%1] %2 falta: o arquivo não está inteiro.").arg(Variaveis, QLatin1String(chave)));
    const QString textoFim = Ini.ReadString(Variaveis, QStringLiteral("FimMFD"));
    const QString textoResumo = Ini.ReadString(Variaveis, QStringLiteral("ResumoMFD"));
    bool okFim = false, okResumo = false;
    const qint64 fim = Trim(textoFim).toLongLong(&okFim);
    // The digest is read in base 16, the form in which GravaArqINI writes it, padded with zeros to
    // 16 digits.
    const quint64 resumo = Trim(textoResumo).toULongLong(&okResumo, 16);
    if (!okFim || fim < 0)
        MemoriaDanificada(QStringLiteral("[%1] FimMFD=\"%2\" não é um número.").arg(Variaveis, textoFim));
    if (!okResumo)
        MemoriaDanificada(QStringLiteral("[%1] ResumoMFD=\"%2\" não é um resumo.").arg(Variaveis, textoResumo));
    // A tape longer than the state is normal, since it is written first. A shorter one is not: a
    // state that reached byte 5000 with a tape ending at 4200 has lost 800 bytes of records.
    if (fim > Fita.Fim)
        FitaDanificada(Fita.Tudo.isEmpty() && !QFile::exists(ArqMFD())
                           ? QStringLiteral("a memória de fita detalhe (%1) não existe, e o estado foi gravado com ela até "
                                            "o byte %2 ([%3] FimMFD).")
                                 .arg(ArqMFD())
                                 .arg(fim)
                                 .arg(Variaveis)
                           : QStringLiteral("a memória de fita detalhe (%1) termina no byte %2, e o estado foi gravado com "
                                            "ela até o byte %3 ([%4] FimMFD): o seu fim foi cortado.")
                                 .arg(ArqMFD())
                                 .arg(Fita.Fim)
                                 .arg(fim)
                                 .arg(Variaveis));
    // Position 0 stands for an empty tape and must go with digest 0. Any other position must be
    // the exact end of a record, and the digest there must match; the length alone would not show
    // an exchanged file.
    if (fim == 0 ? resumo != 0 : Fita.LinhaQueTerminaEm(fim) < 0 || Fita.ResumoEm(fim) != resumo)
        FitaDanificada(QStringLiteral("a memória de fita detalhe (%1) não é a que o estado gravou: ela não tem no byte %2 "
                                      "o registro de resumo %3 ([%4] FimMFD e ResumoMFD); o arquivo foi trocado por outro "
                                      "ou por uma cópia de outra data.")
                           .arg(ArqMFD())
                           .arg(fim)
                           .arg(Trim(textoResumo), Variaveis));
    return fim;
}

// Loads the state in the order settings, open document, tables, and then checks the document
// against the tables. With Completo a missing key refuses the file; without it a missing key
// leaves the value the object already has. An exception may leave the state half loaded, which
// Ativar answers by forgetting it.
void TZIVoECFNaoFiscal::LeEstado(const TIniFile& ini, bool Completo, int PrimeiroCOOFita)
{
    if (Completo)
        for (const char* chave : ChavesEstado)
            if (!ini.ValueExists(Variaveis, QLatin1String(chave)))
                MemoriaDanificada(QStringLiteral("[%1] %2 falta: o arquivo não está inteiro.")
                                      .arg(Variaveis, QLatin1String(chave)));
    // A file without the key counts as "SIM", so the notice is shown unless the file says
    // otherwise.
    fsAvisoLegal = ini.ReadString(Variaveis, QStringLiteral("Aviso_Legal"), QStringLiteral("SIM"));
    // Every number is read as one: a value that is not refuses the memory (a default stands
    // only for a key the file does not have).
    auto valor = [&](const QString& Secao, const QString& Chave) -> std::optional<QString> {
        // Keeps a missing key apart from a key with empty text: the first allows a default, the
        // second fails as a number and refuses the memory.
        if (!ini.ValueExists(Secao, Chave))
            return std::nullopt;
        return ini.ReadString(Secao, Chave);
    };
    auto naoNumero = [&](const QString& Secao, const QString& Chave, const QString& Valor) {
        MemoriaDanificada(QStringLiteral("[%1] %2=\"%3\" não é um número.").arg(Secao, Chave, Valor));
    };
    auto inteiroEm = [&](const QString& Secao, const QString& Chave, int Padrao) {
        const std::optional<QString> v = valor(Secao, Chave);
        if (!v)
            return Padrao;
        bool ok = false;
        const int n = Trim(*v).toInt(&ok);
        // naoNumero throws, so the return below is reached with a converted value only.
        if (!ok)
            naoNumero(Secao, Chave, *v);
        return n;
    };
    auto numeroEm = [&](const QString& Secao, const QString& Chave, double Padrao) {
        const std::optional<QString> v = valor(Secao, Chave);
        if (!v)
            return Padrao;
        double n = 0;
        // The second test turns away values that convert but cannot be summed, such as infinity or
        // not-a-number.
        if (!TryStrToFloat(*v, n) || !std::isfinite(n))
            naoNumero(Secao, Chave, *v);
        return n;
    };
    // These three read into the field and use its present value as the default, so a missing key
    // changes nothing. Whoever needs a fresh value must clear the field first, as Ativar does with
    // the serial number.
    auto texto = [&](const char* Chave, QString& Valor) { Valor = ini.ReadString(Variaveis, QLatin1String(Chave), Valor); };
    auto inteiro = [&](const char* Chave, int& Valor) { Valor = inteiroEm(Variaveis, QLatin1String(Chave), Valor); };
    auto numero = [&](const char* Chave, double& Valor) { Valor = numeroEm(Variaveis, QLatin1String(Chave), Valor); };
    // A number taken from the port's tag by DefineArquivos has precedence over the one in the
    // file.
    if (fsNumECF.isEmpty())
        texto("NumECF", fsNumECF);
    texto("IE", fsIE);
    texto("CNPJ", fsCNPJ);
    texto("PAF", fsPAF);
    texto("IM", fsIM);
    // Read as a plain integer and tested against the first and last state before the cast, so that
    // no value outside the enumeration reaches fsE.
    int estado = fsE.Estado;
    inteiro("Estado", estado);
    if (estado < estNaoInicializada || estado > estNaoFiscal)
        MemoriaDanificada(QStringLiteral("[%1] Estado=%2 não é um estado da impressora.").arg(Variaveis).arg(estado));
    fsE.Estado = TZIVoECFEstado(estado);
    texto("NumSerie", fsNumSerie);
    inteiro("CRO", fsCRO);
    inteiro("NumCupom", fsE.NumCupom);
    inteiro("NumGNF", fsE.NumGNF);
    inteiro("NumGRG", fsE.NumGRG);
    inteiro("NumCDC", fsE.NumCDC);
    inteiro("NumCER", fsE.NumCER);
    numero("GrandeTotal", fsE.GrandeTotal);
    numero("VendaBruta", fsE.VendaBruta);
    inteiro("NumCCF", fsE.NumCCF);
    if (const std::optional<QString> dia = valor(Variaveis, QStringLiteral("DiaMovimento"))) {
        QDate d;
        if (!TryStrToDate(*dia, d))
            MemoriaDanificada(QStringLiteral("[%1] DiaMovimento=\"%2\" não é uma data.").arg(Variaveis, *dia));
        // The file holds the date without the time, so the day comes back as midnight.
        // FinalizaDocumento compares the clock with it, and any hour of the same day passes.
        fsE.Dia = QDateTime(d, QTime(0, 0));
    }
    fsE.VERAO = inteiroEm(Variaveis, QStringLiteral("HorarioVerao"), fsE.VERAO ? 1 : 0) != 0;
    inteiro("ReducoesZ", fsE.ReducoesZ);
    inteiro("LeiturasX", fsE.LeiturasX);
    inteiro("COOInicial", fsE.COOInicial);
    inteiro("COOFinal", fsE.COOFinal);
    numero("SubTotal", fsE.SubTotal);
    numero("TotalPago", fsE.TotalPago);
    inteiro("CuponsCancelados", fsE.CuponsCancelados);
    numero("CuponsCanceladosTotal", fsE.CuponsCanceladosTotal);
    numero("ItensCanceladosTotal", fsE.ItensCanceladosTotal);
    numero("Descontos", fsE.Descontos);
    numero("Acrescimos", fsE.Acrescimos);
    numero("Troco", fsE.Troco);
    SetOperador(ini.ReadString(Variaveis, QStringLiteral("Operador"), Operador()));

    // Reads LIN000, LIN001 and so on up to the first number missing; lines after a gap are not
    // seen. The built-in text stays when the section has no line.
    auto linhas = [&](const QString& Secao, QStringList& Lista) {
        QStringList l;
        for (int i = 0;; ++i) {
            const QString v = ini.ReadString(Secao, QStringLiteral("LIN") + Tres(i), Fim);
            if (v == Fim)
                break;
            l.append(v);
        }
        if (!l.isEmpty())
            Lista = l;
    };
    linhas(QStringLiteral("Cabecalho"), fsCabecalho);
    linhas(QStringLiteral("Cabecalho_Item"), fsCabecalhoItem);
    fsMascaraItem = ini.ReadString(QStringLiteral("Cabecalho_Item"), QStringLiteral("MascaraItem"), fsMascaraItem);
    // A column count below 1 would lay out nothing: it is ignored.
    const int colunas = inteiroEm(Impressora, QStringLiteral("Colunas"), Colunas());
    if (colunas >= 1)
        fpColunas = colunas;
    LeComandosGavetaCorte();
    auto comando = [&](const char* Chave, QByteArray& Valor) {
        // The current command, written as text, is the default, so a missing key gives the same
        // bytes back after the round trip.
        Valor = ComandoDoTexto(ini.ReadString(Impressora, QLatin1String(Chave), TextoDoComando(Valor)));
    };
    comando("Comando_Incializacao", fsCmdImpZera);
    comando("Comando_Ativar_Condensado", fsCmdImpCondensado);
    comando("Comando_Expandido_uma_Linha", fsCmdImpExpandidoUmaLinha);
    comando("Comando_Fim_Expandido", fsCmdImpFimExpandido);

    // Items are read until a section has no description. An item whose description is empty still
    // counts, because a missing key returns the end mark instead.
    fsE.ItensCupom.clear();
    for (int i = 0;; ++i) {
        const QString s = QStringLiteral("Item_Cupom") + Tres(i);
        const QString d = ini.ReadString(s, QStringLiteral("Descricao"), Fim);
        if (d == Fim)
            break;
        TZIVoECFNaoFiscalItemCupom it;
        it.Descricao = d;
        it.Codigo = ini.ReadString(s, QStringLiteral("Codigo"));
        it.Qtd = numeroEm(s, QStringLiteral("Qtd"), 0);
        it.ValorUnit = numeroEm(s, QStringLiteral("ValorUnit"), 0);
        it.PosAliq = inteiroEm(s, QStringLiteral("PosAliq"), 0);
        it.BaseICMS = numeroEm(s, QStringLiteral("BaseICMS"), 0);
        it.Desconto = numeroEm(s, QStringLiteral("Desconto"), 0);
        fsE.ItensCupom.append(it);
    }
    // Notes how many items the file holds. EscreveEstado compares it with the list to decide
    // whether the item sections need writing.
    fsItensCount = int(fsE.ItensCupom.size());
    fsE.PagamentosCupom.clear();
    for (int i = 0;; ++i) {
        const QString s = QStringLiteral("Pagamento_Cupom") + Dois(i);
        // A section without PosFPG gives -1, which ends the list; the receipt entries below work
        // the same way with PosCNF.
        const int pos = inteiroEm(s, QStringLiteral("PosFPG"), -1);
        if (pos == -1)
            break;
        fsE.PagamentosCupom.append({numeroEm(s, QStringLiteral("ValorPago"), 0), pos});
    }
    fsCNFCupom.clear();
    for (int i = 0;; ++i) {
        const QString s = QStringLiteral("CNF_Cupom") + Dois(i);
        const int pos = inteiroEm(s, QStringLiteral("PosCNF"), -1);
        if (pos == -1)
            break;
        fsCNFCupom.append({numeroEm(s, QStringLiteral("Valor"), 0), pos});
    }
    // The tables are read after the open document's entries, so the positions those entries name
    // can be checked only once both are in memory, at the end of this part.
    fsE.Aliquotas.clear();
    for (int i = 0;; ++i) {
        const QString s = QStringLiteral("Aliquota") + Dois(i);
        const QString d = ini.ReadString(s, QStringLiteral("Descricao"), Fim);
        if (d == Fim)
            break;
        fsE.Aliquotas.append({numeroEm(s, QStringLiteral("Aliquota"), 0),
                              inteiroEm(s, QStringLiteral("ISS"), 0) != 0, numeroEm(s, QStringLiteral("TotalDia"), 0),
                              d});
    }
    // One reader serves both tables, as their records have the same order of fields: description,
    // total of the day, index.
    auto tabela = [&](const QString& Prefixo, auto& Lista) {
        Lista.clear();
        for (int i = 0;; ++i) {
            const QString s = Prefixo + Dois(i);
            const QString d = ini.ReadString(s, QStringLiteral("Descricao"), Fim);
            if (d == Fim)
                break;
            Lista.append({d, numeroEm(s, QStringLiteral("TotalDia"), 0), ini.ReadString(s, QStringLiteral("Indice"))});
        }
    };
    tabela(QStringLiteral("Forma_Pagamento"), fsE.FormasPagamento);
    tabela(QStringLiteral("Comprovante_nao_Fiscal"), fsE.ComprovantesNaoFiscais);
    // The open document's entries name positions of the tables.
    for (int i = 0; i < fsE.ItensCupom.size(); ++i)
        if (fsE.ItensCupom.at(i).PosAliq < 0 || fsE.ItensCupom.at(i).PosAliq >= fsE.Aliquotas.size())
            MemoriaDanificada(QStringLiteral("[Item_Cupom%1] PosAliq=%2 não é uma alíquota da impressora.")
                                  .arg(Tres(i))
                                  .arg(fsE.ItensCupom.at(i).PosAliq));
    for (int i = 0; i < fsE.PagamentosCupom.size(); ++i)
        if (fsE.PagamentosCupom.at(i).PosFPG < 0 || fsE.PagamentosCupom.at(i).PosFPG >= fsE.FormasPagamento.size())
            MemoriaDanificada(QStringLiteral("[Pagamento_Cupom%1] PosFPG=%2 não é uma forma de pagamento da impressora.")
                                  .arg(Dois(i))
                                  .arg(fsE.PagamentosCupom.at(i).PosFPG));
    for (int i = 0; i < fsCNFCupom.size(); ++i)
        if (fsCNFCupom.at(i).PosCNF < 0 || fsCNFCupom.at(i).PosCNF >= fsE.ComprovantesNaoFiscais.size())
            MemoriaDanificada(QStringLiteral("[CNF_Cupom%1] PosCNF=%2 não é um comprovante não fiscal da impressora.")
                                  .arg(Dois(i))
                                  .arg(fsCNFCupom.at(i).PosCNF));

    // Where the fiscal memory and the detail memory begin. A set-up file without them
    // begins both now: its earlier Z's are known by their count only.
    const std::optional<QString> inicial = valor(Variaveis, QStringLiteral("CRZInicialMemoria"));
    // 0 stands for not known yet. LeMemoriaFiscal replaces it after reading the Z records.
    fsCRZInicialMemoria = inicial ? inteiroEm(Variaveis, QStringLiteral("CRZInicialMemoria"), 0) : 0;
    // The file's own value comes first, then the first document on the tape. With neither, a
    // complete file starts at 1, and a set-up file starts at the next document: with the counter
    // at 57 that is 58.
    if (valor(Variaveis, QStringLiteral("COOInicialMFD")))
        fsCOOInicialMFD = inteiroEm(Variaveis, QStringLiteral("COOInicialMFD"), 0);
    else if (PrimeiroCOOFita > 0)
        fsCOOInicialMFD = PrimeiroCOOFita;
    else
        fsCOOInicialMFD = Completo ? 1 : fsE.NumCupom + 1;
}

void TZIVoECFNaoFiscal::LeMemoriaFiscal(const TIniFile& ini)
{
    // The fiscal memory: RZ0001 onwards, each Z in turn, none missing.
    fsE.Reducoes.clear();
    const QStringList chaves = ini.ReadSection(SecaoMemoriaFiscal);
    // Records are gathered by number first, so their order in the file does not matter.
    QMap<int, QString> registros;
    static const QRegularExpression chaveZ(QStringLiteral("^RZ(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& chave : chaves) {
        // A key of another form refuses the memory instead of being passed over, so a damaged key
        // name cannot hide a Z.
        const QRegularExpressionMatch m = chaveZ.match(Trim(chave));
        if (!m.hasMatch())
            MemoriaDanificada(QStringLiteral("[%1] %2 não é uma Redução Z.").arg(SecaoMemoriaFiscal, chave));
        registros.insert(m.captured(1).toInt(), ini.ReadString(SecaoMemoriaFiscal, chave));
    }
    // The count is enough as a limit to find a gap: with RZ0001 and RZ0003 there are two records,
    // and number 2 is missing.
    for (int i = 1; i <= registros.size(); ++i) {
        const QString chave = QStringLiteral("RZ") + ZerosEsquerda(i, 4);
        if (!registros.contains(i))
            MemoriaDanificada(QStringLiteral("[%1] %2 falta: a memória fiscal não tem todas as Reduções Z.")
                                  .arg(SecaoMemoriaFiscal, chave));
        TZIVoECFNaoFiscalReducaoZ z;
        if (!TZIVoECFNaoFiscalReducaoZ::DoTexto(registros.value(i), z))
            MemoriaDanificada(QStringLiteral("[%1] %2 não é uma Redução Z legível.").arg(SecaoMemoriaFiscal, chave));
        // The key numbers the record and CRZ numbers the Z, and the two may differ: RZ0001 can
        // hold CRZ 58. RZ0002 must then hold 59.
        if (!fsE.Reducoes.isEmpty() && z.CRZ != fsE.Reducoes.last().CRZ + 1)
            MemoriaDanificada(QStringLiteral("a memória fiscal passa da Redução Z %1 à %2 ([%3] %4).")
                                  .arg(fsE.Reducoes.last().CRZ)
                                  .arg(z.CRZ)
                                  .arg(SecaoMemoriaFiscal, chave));
        fsE.Reducoes.append(z);
    }
    // The file did not say where its memory begins, so it is taken from the first Z kept or,
    // without any, from the next one to be made.
    if (fsCRZInicialMemoria == 0)
        fsCRZInicialMemoria = fsE.Reducoes.isEmpty() ? fsE.ReducoesZ + 1 : fsE.Reducoes.first().CRZ;
}

void TZIVoECFNaoFiscal::ConfereMemoriaFiscal() const
{
    // The last Z of the fiscal memory is the Z counter's.
    const int ultima = fsE.Reducoes.isEmpty() ? fsCRZInicialMemoria - 1 : fsE.Reducoes.last().CRZ;
    // The start must be at least 1 and agree with the first record. With start 5 and Z records 5,
    // 6 and 7, the counter must be 7; with no record it must be 4, one below the start.
    if (fsCRZInicialMemoria < 1 || (!fsE.Reducoes.isEmpty() && fsE.Reducoes.first().CRZ != fsCRZInicialMemoria))
        MemoriaDanificada(QStringLiteral("a memória fiscal começa na Redução Z %1.").arg(fsCRZInicialMemoria));
    if (ultima != fsE.ReducoesZ)
        MemoriaDanificada(fsE.ReducoesZ > ultima
                              ? QStringLiteral("a Redução Z %1 não está na memória fiscal ([%2] ReducoesZ=%3).")
                                    .arg(ultima + 1)
                                    .arg(Variaveis)
                                    .arg(fsE.ReducoesZ)
                              : QStringLiteral("[%1] ReducoesZ=%2 é menor que a última Redução Z da memória fiscal (%3).")
                                    .arg(Variaveis)
                                    .arg(fsE.ReducoesZ)
                                    .arg(ultima));
}

void TZIVoECFNaoFiscal::LeComandosGavetaCorte()
{
    TIniFile ini(fsArqINI);
    auto comando = [&](const char* Chave, QByteArray& Valor, const QByteArray& Padrao) {
        // A command already set, by the program or by an earlier read, is kept. The default passes
        // through the same text form as a stored command, and serves when the file or the key does
        // not exist.
        if (Valor.isEmpty())
            Valor = ComandoDoTexto(ini.ReadString(Impressora, QLatin1String(Chave), TextoDoComando(Padrao)));
    };
    comando("Comando_Abrir_Gaveta", fsGavetaCmd, QByteArray("\x1Bv\x96"));
    comando("Comando_Corta_Papel_Completo", fsCortaPapelCompletoCmd, QByteArray("\x1Bw"));
    comando("Comando_Corta_Papel_Parcial", fsCortaPapelParcialCmd, QByteArray("\x1Bm"));
}

void TZIVoECFNaoFiscal::GravaArqINI()
{
    // The detail memory first: it never lags the state it goes with.
    GravaMFD();
    // Checked again at each write, since the path may have changed on disk after the memory was
    // read.
    ConfereArquivoDaMemoria(fsArqINI);
    // Asked before the update creates the file. Layout and printer commands are written for a new
    // file only, so what a user changed in an existing one stays.
    const bool existia = QFile::exists(fsArqINI);
    // The whole state in one replacement of the file: a stop in the middle never leaves a
    // counter moved without its totals, or a payment without the amount paid. The memory
    // is its owner's alone.
    TIniFile ini(fsArqINI);
    ini.ApenasDono();
    ini.AdiaGravacao();
    EscreveEstado(ini, !existia, true, false);
    // Where the detail memory was when this state was written.
    ini.WriteString(Variaveis, QStringLiteral("FimMFD"), QString::number(fsFimMFD));
    ini.WriteString(Variaveis, QStringLiteral("ResumoMFD"), QString::number(fsResumoMFD, 16).rightJustified(16, u'0'));
    ini.UpdateFile();
    // The item sections are on disk only now.
    fsItensCount = int(fsE.ItensCupom.size());
    fsEstadoAtrasado = false;
}

// Builds the state as text in memory, starting from nothing. It therefore asks for the layout and
// the items in full, and leaves out the Z records.
QString TZIVoECFNaoFiscal::TextoEstado()
{
    TIniFile ini = TIniFile::DoTexto(QString());
    EscreveEstado(ini, true, false, true);
    return ini.Texto();
}

// Writes the state for both the file and the text of TextoEstado. A key added here must also be
// read in LeEstado; if it is put in ChavesEstado as well, complete files written before the change
// will be refused for lacking it.
void TZIVoECFNaoFiscal::EscreveEstado(TIniFile& ini, bool Novo, bool ComMemoriaFiscal, bool TodosItens)
{
    auto w = [&](const char* Chave, const QString& Valor) { ini.WriteString(Variaveis, QLatin1String(Chave), Valor); };
    auto wi = [&](const char* Chave, int Valor) { ini.WriteInteger(Variaveis, QLatin1String(Chave), Valor); };
    auto wf = [&](const char* Chave, double Valor) { ini.WriteFloat(Variaveis, QLatin1String(Chave), Valor); };
    wi("Estado", fsE.Estado);
    w("Aviso_Legal", fsAvisoLegal);
    w("NumECF", fsNumECF);
    w("IE", fsIE);
    w("CNPJ", fsCNPJ);
    w("PAF", fsPAF);
    w("IM", fsIM);
    w("NumSerie", fsNumSerie);
    wi("CRO", fsCRO);
    wi("NumCupom", fsE.NumCupom);
    wi("NumGNF", fsE.NumGNF);
    wi("NumGRG", fsE.NumGRG);
    wi("NumCDC", fsE.NumCDC);
    wi("NumCER", fsE.NumCER);
    wf("GrandeTotal", fsE.GrandeTotal);
    wf("VendaBruta", fsE.VendaBruta);
    wi("NumCCF", fsE.NumCCF);
    w("DiaMovimento", DataTexto(fsE.Dia.date()));
    ini.WriteBool(Variaveis, QStringLiteral("HorarioVerao"), fsE.VERAO);
    wi("ReducoesZ", fsE.ReducoesZ);
    wi("LeiturasX", fsE.LeiturasX);
    wi("COOInicial", fsE.COOInicial);
    wi("COOFinal", fsE.COOFinal);
    wf("SubTotal", R2(fsE.SubTotal));
    wf("TotalPago", R2(fsE.TotalPago));
    wi("CuponsCancelados", fsE.CuponsCancelados);
    wf("CuponsCanceladosTotal", fsE.CuponsCanceladosTotal);
    wf("ItensCanceladosTotal", fsE.ItensCanceladosTotal);
    wf("Descontos", fsE.Descontos);
    wf("Acrescimos", fsE.Acrescimos);
    wf("Troco", fsE.Troco);
    w("Operador", Operador());
    // Derived from the records at each write by the same rule LeMemoriaFiscal uses, so the file
    // agrees with the Z list it carries.
    wi("CRZInicialMemoria", fsE.Reducoes.isEmpty() ? fsE.ReducoesZ + 1 : fsE.Reducoes.first().CRZ);
    wi("COOInicialMFD", fsCOOInicialMFD);
    if (ComMemoriaFiscal)
        for (int i = 0; i < fsE.Reducoes.size(); ++i)
            ini.WriteString(SecaoMemoriaFiscal, QStringLiteral("RZ") + ZerosEsquerda(i + 1, 4), fsE.Reducoes.at(i).Texto());

    if (Novo) {
        // The section is emptied first, so that a shorter heading leaves no old LIN keys that
        // would be read as its continuation.
        ini.EraseSection(QStringLiteral("Cabecalho"));
        for (int i = 0; i < fsCabecalho.size(); ++i)
            ini.WriteString(QStringLiteral("Cabecalho"), QStringLiteral("LIN") + Tres(i), fsCabecalho.at(i));
        ini.EraseSection(QStringLiteral("Cabecalho_Item"));
        for (int i = 0; i < fsCabecalhoItem.size(); ++i)
            ini.WriteString(QStringLiteral("Cabecalho_Item"), QStringLiteral("LIN") + Tres(i), fsCabecalhoItem.at(i));
        ini.WriteString(QStringLiteral("Cabecalho_Item"), QStringLiteral("MascaraItem"), fsMascaraItem);
        ini.WriteInteger(Impressora, QStringLiteral("Colunas"), Colunas());
        // Fills the drawer and cutter commands that are still empty; without it a new file would
        // store them as empty text.
        LeComandosGavetaCorte();
        ini.WriteString(Impressora, QStringLiteral("Comando_Abrir_Gaveta"), TextoDoComando(fsGavetaCmd));
        ini.WriteString(Impressora, QStringLiteral("Comando_Corta_Papel_Completo"), TextoDoComando(fsCortaPapelCompletoCmd));
        ini.WriteString(Impressora, QStringLiteral("Comando_Corta_Papel_Parcial"), TextoDoComando(fsCortaPapelParcialCmd));
        ini.WriteString(Impressora, QStringLiteral("Comando_Incializacao"), TextoDoComando(fsCmdImpZera));
        ini.WriteString(Impressora, QStringLiteral("Comando_Ativar_Condensado"), TextoDoComando(fsCmdImpCondensado));
        ini.WriteString(Impressora, QStringLiteral("Comando_Expandido_uma_Linha"), TextoDoComando(fsCmdImpExpandidoUmaLinha));
        ini.WriteString(Impressora, QStringLiteral("Comando_Fim_Expandido"), TextoDoComando(fsCmdImpFimExpandido));
    }

    // Sections of a list: those below the count written, the next ones erased up to the first gap.
    auto secoes = [&](const QString& Prefixo, int Digitos, int Quantos, const std::function<void(const QString&, int)>& Grava) {
        // With 2 entries and sections 000 to 004 in the file, 000 and 001 are written, 002 to 004
        // erased, and the loop ends at 005. Without the erasing, the reader would take the old
        // sections as part of the list.
        for (int i = 0;; ++i) {
            const QString s = Prefixo + ZerosEsquerda(i, Digitos);
            if (i < Quantos)
                Grava(s, i);
            else if (ini.SectionExists(s))
                ini.EraseSection(s);
            else
                break;
        }
    };
    // Items are written when their number differs from that on disk, which spares rewriting a long
    // coupon at each payment. A change inside an item that keeps the count is not seen by this
    // test.
    if (TodosItens || fsItensCount != fsE.ItensCupom.size()) {
        secoes(QStringLiteral("Item_Cupom"), 3, int(fsE.ItensCupom.size()), [&](const QString& s, int i) {
            const TZIVoECFNaoFiscalItemCupom& it = fsE.ItensCupom.at(i);
            ini.WriteString(s, QStringLiteral("Descricao"), it.Descricao);
            ini.WriteString(s, QStringLiteral("Codigo"), it.Codigo);
            ini.WriteFloat(s, QStringLiteral("Qtd"), it.Qtd);
            ini.WriteFloat(s, QStringLiteral("ValorUnit"), it.ValorUnit);
            ini.WriteInteger(s, QStringLiteral("PosAliq"), it.PosAliq);
            ini.WriteFloat(s, QStringLiteral("BaseICMS"), it.BaseICMS);
            ini.WriteFloat(s, QStringLiteral("Desconto"), it.Desconto);
        });
    }
    secoes(QStringLiteral("Pagamento_Cupom"), 2, int(fsE.PagamentosCupom.size()), [&](const QString& s, int i) {
        ini.WriteInteger(s, QStringLiteral("PosFPG"), fsE.PagamentosCupom.at(i).PosFPG);
        ini.WriteFloat(s, QStringLiteral("ValorPago"), fsE.PagamentosCupom.at(i).ValorPago);
    });
    secoes(QStringLiteral("CNF_Cupom"), 2, int(fsCNFCupom.size()), [&](const QString& s, int i) {
        ini.WriteInteger(s, QStringLiteral("PosCNF"), fsCNFCupom.at(i).PosCNF);
        ini.WriteFloat(s, QStringLiteral("Valor"), fsCNFCupom.at(i).Valor);
    });
    secoes(QStringLiteral("Forma_Pagamento"), 2, int(fsE.FormasPagamento.size()), [&](const QString& s, int i) {
        ini.WriteString(s, QStringLiteral("Indice"), fsE.FormasPagamento.at(i).Indice);
        ini.WriteString(s, QStringLiteral("Descricao"), fsE.FormasPagamento.at(i).Descricao);
        ini.WriteFloat(s, QStringLiteral("TotalDia"), fsE.FormasPagamento.at(i).TotalDia);
    });
    secoes(QStringLiteral("Comprovante_nao_Fiscal"), 2, int(fsE.ComprovantesNaoFiscais.size()),
           [&](const QString& s, int i) {
               ini.WriteString(s, QStringLiteral("Indice"), fsE.ComprovantesNaoFiscais.at(i).Indice);
               ini.WriteString(s, QStringLiteral("Descricao"), fsE.ComprovantesNaoFiscais.at(i).Descricao);
               ini.WriteFloat(s, QStringLiteral("TotalDia"), fsE.ComprovantesNaoFiscais.at(i).TotalDia);
           });
    secoes(QStringLiteral("Aliquota"), 2, int(fsE.Aliquotas.size()), [&](const QString& s, int i) {
        ini.WriteString(s, QStringLiteral("Descricao"), fsE.Aliquotas.at(i).Descricao);
        ini.WriteFloat(s, QStringLiteral("Aliquota"), fsE.Aliquotas.at(i).Aliquota);
        ini.WriteBool(s, QStringLiteral("ISS"), fsE.Aliquotas.at(i).Iss);
        ini.WriteFloat(s, QStringLiteral("TotalDia"), fsE.Aliquotas.at(i).TotalDia);
    });
}

// ---- activation and state

void TZIVoECFNaoFiscal::Ativar()
{
    TZIVoECFClass::Ativar();
    try {
        // Cleared because LeEstado keeps the present value for a missing key, and would otherwise
        // carry over the number of the printer used before.
        fsNumSerie.clear();
        fsNumECF.clear();
        fsCRO = 1;
        fpIdentificaConsumidorRodape = true;
        fsEstadoAtrasado = false;
        fsMFDPendente.clear();
        DefineArquivos();
        // The memory is read and checked before the buffer file is opened or anything is sent, so
        // a refused memory prints nothing.
        const TLeituraMemoria memoria = LeArqINI();
        // Neither the port's tag nor the file gave a number, so the printer becomes 001.
        if (fsNomeArqINI.isEmpty() && fsNumECF.isEmpty())
            fsNumECF = Tres(1);
        if (Device()->IsSerialPort())
            Device()->Limpar();
        if (!Device()->EmLinha(1))
            throw EZIVoECFErro(QStringLiteral("Impressora: %1 não está pronta.").arg(ModeloStr()));
        AbreArqBuf();
        // The detail memory ends with its last whole group: a write a stop cut short after
        // it is no part of it, and goes.
        fsFimMFD = memoria.Fita.Fim;
        fsResumoMFD = memoria.Fita.Resumo;
        // With the last whole group ending at byte 5000 and 5200 bytes in the file, the last 200
        // go. Left there, they would stand between that group and the next record added.
        if (memoria.Fita.Tudo.size() > fsFimMFD && !QFile(ArqMFD()).resize(fsFimMFD))
            throw EZIVoECFErro(QStringLiteral("Erro ao gravar o arquivo: ") + ArqMFD());
        PendentesDaFita(memoria.Fita, memoria.FimNoEstado);
        // The state taken over the operation the detail memory held alone.
        if (memoria.Adiante)
            GravaArqINI();
        // A file port has no printer to reset: the reset command would stand in its text
        // (its "@" opening the next line).
        EnviaStringImpressora((Device()->IsTXTFilePort() ? QByteArray() : fsCmdImpZera) + fsCmdImpCondensado);
        // Comes after the reset, so that pending lines print in condensed mode and are not
        // affected by what the printer was set to before.
        ImprimePendentes();
        CompletaMFD(memoria.Resumo, memoria.FimNoEstado < 0);
    } catch (const EZIVoECFMemoriaInvalida&) {
        // A refused memory is also wiped from the object, so that none of its counters can be used
        // or saved later. Other failures, such as a printer not ready, deactivate without this.
        EsqueceMemoria();
        Desativar();
        throw;
    } catch (...) {
        Desativar();
        throw;
    }
}

void TZIVoECFNaoFiscal::EsqueceMemoria()
{
    fsE = TEstadoNF();
    fsE.Dia = Agora();
    // The snapshot is replaced too; otherwise a later RestauraEstado could bring the refused state
    // back.
    SalvaEstado();
    fsCNFCupom.clear();
    fsMFDPendente.clear();
    fsPendentes.clear();
    fsBufAntigo.clear();
    fsEstadoAtrasado = false;
    fsFimMFD = 0;
    fsResumoMFD = 0;
    fsNumSerie.clear();
}

void TZIVoECFNaoFiscal::DefineArquivos()
{
    if (fsNomeArqINI.isEmpty()) {
        // Tags 0 and 1, or no device, lead to ZIVoECF001.INI and leave the number open. Tag 3
        // leads to ZIVoECF003.INI and sets the number to 003.
        const int tag = Device() ? Device()->Tag() : 0;
        fsArqINI = PastaPrograma() + QStringLiteral("ZIVoECF") + Tres(tag < 2 ? 1 : tag) + QStringLiteral(".INI");
        // The port's tag numbers the printer; without one, the state file's NumECF
        // does (a shop's second till has its own), else 001.
        if (tag >= 2)
            fsNumECF = Tres(tag);
    } else
        fsArqINI = CaminhoLocal(fsNomeArqINI);
}

void TZIVoECFNaoFiscal::Desativar()
{
    if (fsArqBuf) {
        fsArqBuf->close();
        fsArqBuf.reset();
    }
    TZIVoECFClass::Desativar();
}

// The state as callers see it. The replacement is not stored in fsE, so code that must tell a
// payment from an open receipt has to use EstadoInterno.
TZIVoECFEstado TZIVoECFNaoFiscal::Estado()
{
    const TZIVoECFEstado e = EstadoInterno();
    // A cash receipt in its payment is still an open cash receipt, as a fiscal printer
    // reports it until it is closed: the program does not take it for a coupon.
    return fpEstado = e == estPagamento && !fsCNFCupom.isEmpty() ? estNaoFiscal : e;
}

TZIVoECFEstado TZIVoECFNaoFiscal::EstadoInterno()
{
    if (!Ativo())
        return fpEstado = estNaoInicializada;
    TZIVoECFEstado e = fsE.Estado;
    const bool outroDia = Hoje() > fsE.Dia.date();
    // Passing midnight turns any state from estLivre up into a pending Z, open documents included:
    // a printer free on the 10th asks for its Z on the 11th. Blocked and waiting for an X are left
    // out, as they belong to a day already closed.
    if (e >= estLivre && outroDia && e != estBloqueada && e != estRequerX)
        e = estRequerZ;
    // A printer blocked yesterday opens the new day by asking for an X.
    if (e == estBloqueada && outroDia)
        e = estRequerX;
    if (e == estNaoInicializada || e == estDesconhecido)
        e = estLivre;
    // A derived change is saved at once, so merely asking for the state may write the file and may
    // throw.
    if (e != fsE.Estado) {
        fsE.Estado = e;
        GravaArqINI();
    }
    return fpEstado = e;
}

// ---- the document frame

void TZIVoECFNaoFiscal::InsereCabecalho(QList<QByteArray>& Lista)
{
    QList<QByteArray> c;
    // The condensed command stands at the start of the first line alone and holds for the lines
    // after it.
    for (int i = 0; i < fsCabecalho.size(); ++i)
        c.append((i == 0 ? fsCmdImpCondensado : QByteArray()) + Centro(fsCabecalho.at(i), Colunas()));
    const QDateTime agora = Agora();
    // Prints the present counter, so the caller must have raised it before. A "V" after the time
    // marks summer time.
    c.append(Justificado(DataTexto(agora.date()) + u' ' + agora.toString(QStringLiteral("HH:mm:ss")) +
                         (fsE.VERAO ? u'V' : u' ') + QStringLiteral("|COO:") + ZerosEsquerda(fsE.NumCupom, 6)));
    Lista = c + Lista;
}

void TZIVoECFNaoFiscal::InsereTituloCupom()
{
    Adiciona(Centro(QStringLiteral("COMPROVANTE  * NAO FISCAL *"), Colunas()));
    for (const QString& l : fsCabecalhoItem)
        Adiciona(Texto(l));
}

void TZIVoECFNaoFiscal::InsereRodape()
{
    Adiciona(LinhaDe(u'-'));
    // The serial number is padded to 21 characters, its full length, so the columns after it stay
    // in place.
    Adiciona(Justificado(QStringLiteral("N.Serie ") + AlinhaEsquerda(fsNumSerie, 21) + QStringLiteral("|Maq ") +
                         AlinhaEsquerda(fsNumECF, 3) + QStringLiteral("|v0.9.0a")));
    Adiciona(Justificado(QStringLiteral("Oper. ") + AlinhaEsquerda(Operador(), 15) + u'|' +
                         Agora().toString(QStringLiteral("dd/MM/yy HH:mm:ss")) + (fsE.VERAO ? u'V' : u' ')));
    Adiciona(Centro(QStringLiteral("** N A O   E   C U P O M   F I S C A L **"), Colunas()));
    Adiciona(LinhaDe(u'='));
    for (int i = 0; i < LinhasEntreCupons(); ++i)
        Adiciona(QByteArray());
}

// Gives the document its number, records it and prints it, taking the lines gathered in fsBuffer.
// Counters change in fsE before anything is stored, so a caller that must undo them on failure
// needs a snapshot taken beforehand, as AbreDocumento does.
void TZIVoECFNaoFiscal::FinalizaDocumento(TDiaDocumento Dia, const char* Denominacao)
{
    // The buffer is emptied on each way out, exceptions included, so the lines of a failed
    // document do not appear in the next one.
    struct Zera {
        TZIVoECFNaoFiscal* D;
        ~Zera() { D->ZeraBuffer(); }
    } zera{this};
    // A clock set back before the last movement stops the document before any counter has changed.
    if (Agora() < fsE.Dia)
        throw EZIVoECFErro(QStringLiteral("Erro ! A Data da Impressora: ") + DataTexto(fsE.Dia.date()) +
                           QStringLiteral("é maior do que a Data atual: ") + DataTexto(Hoje()));
    ++fsE.NumCupom;
    fsE.COOFinal = fsE.NumCupom;
    if (Dia != ddNoDia)
        fsE.Dia = Agora();
    // Zero means that the day has no document yet. If a closing document is COO 120, the first is
    // set to 0, and document 121 then becomes the first of the new day.
    if (Dia == ddFechaDia)
        fsE.COOInicial = 0;
    else if (Dia == ddNovoDia || fsE.COOInicial == 0)
        fsE.COOInicial = fsE.NumCupom;
    AnotaDocumento(Denominacao);
    QList<QByteArray> linhas;
    // Built last and put in front of the buffered lines, because it shows the COO assigned a few
    // lines above.
    InsereCabecalho(linhas);
    GravaOperacao(linhas + fsBuffer);
    // The document is the printer's from here on: its COO and counters never go back.
    SegueOperacao();
}

void TZIVoECFNaoFiscal::AbreDocumento(TZIVoECFEstado Novo, const char* Denominacao,
                                      const std::function<void()>& AposSnapshot)
{
    // The snapshot comes before the old document's entries are cleared, so a failure further down
    // can bring the earlier state back.
    SalvaEstado();
    try {
        fsE.ItensCupom.clear();
        fsE.PagamentosCupom.clear();
        fsCNFCupom.clear();
        fsE.TotalPago = 0;
        fsE.SubTotal = 0;
        fsE.Estado = Novo;
        // Runs on an empty document with the new state set, so it can add the first entries. If it
        // throws, the document is not numbered and the snapshot returns.
        if (AposSnapshot)
            AposSnapshot();
        FinalizaDocumento(ddNoDia, Denominacao);
    } catch (...) {
        RestauraEstado();
        throw;
    }
}

// Compares the text exactly, so "1" does not find "01". The result counts from 0, as PosFPG does,
// and is -1 when nothing fits.
int TZIVoECFNaoFiscal::PosicaoFormaPagamento(const QString& Indice) const
{
    for (int i = 0; i < fsE.FormasPagamento.size(); ++i)
        if (fsE.FormasPagamento.at(i).Indice == Indice)
            return i;
    return -1;
}

int TZIVoECFNaoFiscal::PosicaoComprovanteNaoFiscal(const QString& Indice) const
{
    for (int i = 0; i < fsE.ComprovantesNaoFiscais.size(); ++i)
        if (fsE.ComprovantesNaoFiscais.at(i).Indice == Indice)
            return i;
    return -1;
}

// Builds the text and throws nothing; raising the error is up to the caller.
QString TZIVoECFNaoFiscal::EstadoNaoE(const char* Palavra) const
{
    return QStringLiteral("O Estado da Impressora nao é \"%1\"").arg(QLatin1String(Palavra));
}
