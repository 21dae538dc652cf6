// The crash harness's points, counted by the test executable itself: every commit the
// Firebird client library is asked for (this executable's own isc_commit_transaction
// comes before the library's, and passes the call on), every state write of the day's
// virtual printer, and on the plain-printer emulator each write of its detail memory, of
// its state file and the paper's first line after them. The program under test carries
// no hook for them.
#include "DiaTeste.h"

#include "Caminhos.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <curl/curl.h>
#include <dlfcn.h>
#include <climits>
#include <cstring>
#include <cstdio>
#include <ibase.h>
#include <unistd.h>

namespace {

struct TEstado {
    bool Ligado = false;
    bool Emulador = false;
    // The emulator wrote its memory: the paper's next line (its mark in the buffer file)
    // is a point.
    bool PapelDepoisDaMemoria = false;
    int Alvo = 0;
    int Contados = 0;
    int Passo = -1;
    QByteArray Saida;
    QByteArray PastaNFCe;  // canonical; empty: the NFC-e window's points are not counted
};
TEstado& Estado()
{
    static TEstado e;
    return e;
}

void Escreve(const QByteArray& Linha)
{
    QFile f(QString::fromLocal8Bit(Estado().Saida));
    if (!f.open(QIODevice::Append))
        return;
    f.write(Linha + '\n');
    f.flush();
    ::fsync(f.handle());
}

}  // namespace

namespace PontosDeQueda {

void Liga(int Alvo, const QString& Saida)
{
    TEstado& e = Estado();
    e.Ligado = true;
    e.Alvo = Alvo;
    e.Contados = 0;
    e.Saida = Saida.toLocal8Bit();
}

void Desliga()
{
    const bool emulador = Estado().Emulador;
    Estado() = TEstado();
    Estado().Emulador = emulador;
}

bool Ligado() { return Estado().Ligado; }

int Contados() { return Estado().Contados; }

void Passo(int Indice) { Estado().Passo = Indice; }

void Emulador(bool Liga) { Estado().Emulador = Liga; }

void ContaNFCe(const QString& Pasta)
{
    QDir().mkpath(Pasta);
    Estado().PastaNFCe = QFile::encodeName(QFileInfo(Pasta).canonicalFilePath());
}

void Conta(const char* Origem)
{
    TEstado& e = Estado();
    if (!e.Ligado)
        return;
    ++e.Contados;
    if (e.Contados != e.Alvo)
        return;
    Escreve(QByteArray("PONTO ") + QByteArray::number(e.Contados) + " PASSO " + QByteArray::number(e.Passo) +
            " ORIGEM " + Origem);
    // The parent kills the process here.
    for (;;)
        ::pause();
}

}  // namespace PontosDeQueda

QString ArquivoPagamentosImpressora(const QString& Pasta) { return Pasta + "impressora-pagamentos.txt"; }

namespace {

// The name of the file a descriptor holds open (empty when none).
QByteArray ArquivoDoDescritor(int Descritor)
{
    char caminho[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(Descritor)).constData(), caminho, sizeof caminho - 1);
    return n > 0 ? QByteArray(caminho, n) : QByteArray();
}

}  // namespace

QString ArquivoPagamentosEmulador(const QString& Pasta) { return Pasta + "emulador-pagamentos.txt"; }

QString ArquivoEstadoImpressora(const QString& Pasta)
{
    const QString emulador = Pasta + "ZIVoECF001.INI";
    return QFile::exists(emulador) ? emulador : Pasta + "zivoecf001.ini";
}

void TVirtualDoDia::TClasseContada::EfetuaPagamento(const QString& CodFormaPagto, double Valor,
                                                    const QByteArray& Observacao, bool ImprimeVinculado,
                                                    int CodMeioPagamento)
{
    // Journalled before the printer takes it: the printer's state write inside is a point
    // of the harness, where the process may be killed with the payment taken.
    const QString coo = NumCupom();
    const auto anota = [&](double V) {
        QFile f(ArquivoPagamentosImpressora(PastaPrograma()));
        if (!f.open(QIODevice::Append))
            return;
        f.write((coo + u' ' + CodFormaPagto + u' ' + QString::number(V, 'f', 2) + u'\n').toLatin1());
        f.flush();
        ::fsync(f.handle());
    };
    anota(Valor);
    try {
        TClasse::EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, CodMeioPagamento);
    } catch (...) {
        anota(-Valor);
        throw;
    }
}

namespace {

// A journal's text; empty when it does not exist.
QString Diario(const QString& Arquivo)
{
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The count of cancelled coupons of a printer state (the virtual printer keeps the
// coupons cancelled while open apart), journalled when it differs from the last line:
// "<COO> <count> <A|F>", A when the coupon cancelled was open (the printer's state before
// this write, kept beside the journal, was a sale or payment of that same COO).
void AnotaCancelamentos(const QString& Pasta, const TIniFile& Estado)
{
    const QString v = QStringLiteral("Variaveis");
    const int cancelados = Estado.ReadInteger(v, "CuponsCancelados", 0) + Estado.ReadInteger(v, "CuponsCanceladosEmAberto", 0);
    const QByteArray coo = Estado.ReadString(v, "NumCupom").toLatin1();
    const QString ultimo = Pasta + "impressora-ultimo-estado.txt";
    const QStringList antes = Diario(ultimo).split(' ');
    const int estadoAntes = antes.value(0).toInt();
    const bool aberto = (estadoAntes == estVenda || estadoAntes == estPagamento) && antes.value(1).toLatin1() == coo;
    {
        QFile f(ultimo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(QByteArray::number(Estado.ReadInteger(v, "Estado", estLivre)) + ' ' + coo);
            f.flush();
            ::fsync(f.handle());
        }
    }
    const QString arquivo = ArquivoCancelamentosImpressora(Pasta);
    const QStringList linhas = Diario(arquivo).split('\n', Qt::SkipEmptyParts);
    const int anterior = linhas.isEmpty() ? 0 : linhas.last().section(' ', 1, 1).toInt();
    if (cancelados == anterior)
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::Append))
        return;
    f.write(coo + ' ' + QByteArray::number(cancelados) + (aberto ? " A" : " F") + '\n');
    f.flush();
    ::fsync(f.handle());
}

}  // namespace

QString ArquivoCancelamentosImpressora(const QString& Pasta) { return Pasta + "impressora-cancelados.txt"; }

int CuponsCanceladosNaImpressora(const QString& Pasta) { return CuponsCanceladosNaImpressoraPorCOO(Pasta).size(); }

QList<std::pair<int, bool>> CuponsCanceladosNaImpressoraPorCOO(const QString& Pasta)
{
    QList<std::pair<int, bool>> r;
    int anterior = 0;
    for (const QString& l : Diario(ArquivoCancelamentosImpressora(Pasta)).split('\n', Qt::SkipEmptyParts)) {
        const int n = l.section(' ', 1, 1).toInt();
        for (int i = anterior; i < n; ++i)
            r.append({l.section(' ', 0, 0).toInt(), l.section(' ', 2, 2) == u"A"});
        anterior = n;
    }
    return r;
}

QMap<int, Currency> PagoNaImpressoraPorCupom(const QString& Pasta)
{
    QMap<int, Currency> r;
    const QString emulador = Diario(ArquivoPagamentosEmulador(Pasta));
    if (!emulador.isEmpty()) {
        // The last line of each coupon is what the emulator holds for it.
        QMap<int, QString> ultima;
        for (const QString& l : emulador.split('\n', Qt::SkipEmptyParts))
            ultima[l.section(' ', 0, 0).toInt()] = l;
        for (auto i = ultima.cbegin(); i != ultima.cend(); ++i)
            for (const QString& p : i.value().split(' ').mid(4))
                if (const Currency valor = Currency::FromString(p.section(':', 1, 1)); valor > Currency())
                    r[i.key()] += valor;
        return r;
    }
    for (const QString& l : Diario(ArquivoPagamentosImpressora(Pasta)).split('\n', Qt::SkipEmptyParts))
        r[l.section(' ', 0, 0).toInt()] += Currency::FromString(l.section(' ', 2, 2));
    return r;
}

namespace {

bool SemPapel() { return qEnvironmentVariableIsSet("PDV_QUEDA_SEM_PAPEL"); }

}  // namespace

void TVirtualDoDia::TClasseContada::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                                       const QString& CodComprovanteNaoFiscal, double Valor)
{
    if (SemPapel())
        throw EZIVoECFErro(QStringLiteral("Impressora sem papel"));
    TClasse::AbreCupomVinculado(COO, CodFormaPagto, CodComprovanteNaoFiscal, Valor);
}

void TVirtualDoDia::TClasseContada::AbreRelatorioGerencial(int Indice)
{
    if (SemPapel())
        throw EZIVoECFErro(QStringLiteral("Impressora sem papel"));
    TClasse::AbreRelatorioGerencial(Indice);
}

void TVirtualDoDia::TClasseContada::CancelaCupom(int NumCOOCancelar)
{
    if (SemPapel() && Estado() == estLivre)
        throw EZIVoECFErro(QStringLiteral("Cancelamento não permitido"));
    TClasse::CancelaCupom(NumCOOCancelar);
}

void TVirtualDoDia::TClasseContada::SalvaArquivoEstado(const QStringList& ConteudoINI)
{
    TClasse::SalvaArquivoEstado(ConteudoINI);
    AnotaCancelamentos(PastaPrograma(), TIniFile::DoTexto(ConteudoINI.join(u'\n')));
    PontosDeQueda::Conta("impressora");
}

extern "C" ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* Status, isc_tr_handle* Transacao)
{
    using TCommit = ISC_STATUS ISC_EXPORT (*)(ISC_STATUS*, isc_tr_handle*);
    static const auto real = reinterpret_cast<TCommit>(::dlsym(RTLD_NEXT, "isc_commit_transaction"));
    const ISC_STATUS r = real(Status, Transacao);
    if (r == 0)
        PontosDeQueda::Conta("commit");
    return r;
}

namespace {

// The coupon's payments the emulator's new state file Arquivo registers, journalled.
void AnotaPagamentosEmulador(const QString& Arquivo)
{
    const QString pasta = QFileInfo(Arquivo).path() + u'/';
    QFile estado(Arquivo);
    if (!estado.open(QIODevice::ReadOnly))
        return;
    const TIniFile ini = TIniFile::DoTexto(QString::fromLatin1(estado.readAll()));
    const QString v = QStringLiteral("Variaveis");
    QString linha = ini.ReadString(v, "NumCupom") + u' ' + ini.ReadString(v, "Estado") + u' ' +
                    QString::number(ini.ReadFloat(v, "SubTotal"), 'f', 2) + u' ' +
                    QString::number(ini.ReadFloat(v, "TotalPago"), 'f', 2);
    for (int i = 0;; ++i) {
        const QString s = QStringLiteral("Pagamento_Cupom%1").arg(i, 2, 10, QChar(u'0'));
        const int pos = ini.ReadInteger(s, "PosFPG", -1);
        if (pos < 0)
            break;
        const QString forma = ini.ReadString(QStringLiteral("Forma_Pagamento%1").arg(pos, 2, 10, QChar(u'0')), "Indice");
        linha += u' ' + forma + u':' + QString::number(ini.ReadFloat(s, "ValorPago"), 'f', 2);
    }
    QFile f(ArquivoPagamentosEmulador(pasta));
    if (!f.open(QIODevice::Append))
        return;
    f.write(linha.toLatin1() + '\n');
    f.flush();
    ::fsync(f.handle());
}

}  // namespace

// The emulator's state file is replaced whole (a new file renamed over it): each rename
// onto it is a state write of the day's printer.
extern "C" int rename(const char* De, const char* Para) noexcept
{
    using TRename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<TRename>(::dlsym(RTLD_NEXT, "rename"));
    const int r = real(De, Para);
    if (r != 0)
        return r;
    const QString para = QFile::decodeName(Para);
    if (Estado().Emulador && QFileInfo(para).fileName().compare(QLatin1String("ZIVoECF001.INI"), Qt::CaseInsensitive) == 0) {
        AnotaPagamentosEmulador(para);
        AnotaCancelamentos(QFileInfo(para).path() + u'/', TIniFile::DoTexto(Diario(para)));
        Estado().PapelDepoisDaMemoria = true;
        PontosDeQueda::Conta("impressora");
    } else if (QFileInfo(para).fileName() == QLatin1String("AvisosAoCaixa.ini")) {
        // The cashier's notices kept until shown: each one noted is a point.
        PontosDeQueda::Conta("aviso anotado");
    }
    return r;
}

// A new file written whole comes in by a link of its unnamed temporary file: the cashier's
// notices' file made so is one of the points of a notice noted.
extern "C" int linkat(int DeDir, const char* De, int ParaDir, const char* Para, int Opcoes) noexcept
{
    using TLinkat = int (*)(int, const char*, int, const char*, int);
    static const auto real = reinterpret_cast<TLinkat>(::dlsym(RTLD_NEXT, "linkat"));
    const int r = real(DeDir, De, ParaDir, Para, Opcoes);
    if (r == 0 && QFileInfo(QFile::decodeName(Para)).fileName() == QLatin1String("AvisosAoCaixa.ini"))
        PontosDeQueda::Conta("aviso anotado");
    return r;
}

// The cashier's notices forgotten once shown (their file removed): a point.
extern "C" int unlink(const char* Arquivo) noexcept
{
    using TUnlink = int (*)(const char*);
    static const auto real = reinterpret_cast<TUnlink>(::dlsym(RTLD_NEXT, "unlink"));
    const int r = real(Arquivo);
    if (r == 0 && QFileInfo(QFile::decodeName(Arquivo)).fileName() == QLatin1String("AvisosAoCaixa.ini"))
        PontosDeQueda::Conta("aviso esquecido");
    return r;
}

// Each call to the state of the NFC-e window: a point before the post leaves, and one once
// the call is over (the state has recorded what it took).
extern "C" CURLcode curl_easy_perform(CURL* Curl)
{
    using TPerform = CURLcode (*)(CURL*);
    static const auto real = reinterpret_cast<TPerform>(::dlsym(RTLD_NEXT, "curl_easy_perform"));
    const bool conta = !Estado().PastaNFCe.isEmpty();
    if (conta)
        PontosDeQueda::Conta("envio");
    const CURLcode r = real(Curl);
    if (conta)
        PontosDeQueda::Conta("resposta");
    return r;
}

// Each sync of the NFC-e window's files: a file below its folder (a temporary one about
// to be renamed in) or the folder itself after a rename or a removal.
extern "C" int fsync(int Descritor)
{
    using TFsync = int (*)(int);
    static const auto real = reinterpret_cast<TFsync>(::dlsym(RTLD_NEXT, "fsync"));
    const int r = real(Descritor);
    const QByteArray& pasta = Estado().PastaNFCe;
    const bool emulador = Estado().Emulador && Estado().Ligado;
    if (r != 0 || (pasta.isEmpty() && !emulador))
        return r;
    const QByteArray alvo = ArquivoDoDescritor(Descritor);
    if (alvo.isEmpty())
        return r;
    if (!pasta.isEmpty() && (alvo == pasta || alvo.startsWith(pasta + '/')))
        PontosDeQueda::Conta("arquivo");
    // The emulator's detail memory, appended and synced before its state file.
    if (emulador && alvo.endsWith("/ZIVoECF001.MFD")) {
        Estado().PapelDepoisDaMemoria = true;
        PontosDeQueda::Conta("fita");
    }
    return r;
}

// The first mark the emulator writes to its buffer file after a write of its memory: the
// paper holds a line of that operation, not yet all of them.
extern "C" ssize_t write(int Descritor, const void* Dados, size_t Tamanho)
{
    using TWrite = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<TWrite>(::dlsym(RTLD_NEXT, "write"));
    const ssize_t r = real(Descritor, Dados, Tamanho);
    TEstado& e = Estado();
    if (r > 0 && e.PapelDepoisDaMemoria && e.Ligado && e.Emulador && Tamanho >= 8 &&
        std::memcmp(Dados, "ZIVOBUF|", 8) == 0 && ArquivoDoDescritor(Descritor).endsWith("/ZIVoECF001.BUF")) {
        e.PapelDepoisDaMemoria = false;
        PontosDeQueda::Conta("papel");
    }
    return r;
}
