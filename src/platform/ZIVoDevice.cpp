/*
 * Opens, writes, reads and closes a port named by a string: a serial line, parallel device, file,
 * TCP connection, print queue, registered in-process port or set of hook functions. TipoDaPorta
 * classifies the name and ArquivoDaPorta maps it to a path; Ativar opens it and records the kind
 * in fsTipoAtivo, which steers EnviaString, LeString and EmLinha until Fecha resets the state.
 * Received bytes gather in fsEntrada, and what a read does not take stays there for the next one.
 * The Recusa functions stand apart: they answer an empty string to accept a name, or the refusal
 * text, and Ativar does not call them.
 */
#include "ZIVoDevice.h"

#include "IniFile.h"

#include "Caminhos.h"
#include "SocketTCP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Relogio = std::chrono::steady_clock;

Relogio::time_point Daqui(int Milissegundos)
{
    return Relogio::now() + std::chrono::milliseconds(std::max(Milissegundos, 0));
}

// Milliseconds left until Limite, rounded up so that a wait never ends early.
int MsAte(Relogio::time_point Limite)
{
    // With 0.3 ms left this gives 1, not 0; truncated, poll() would return at once and its callers
    // would spin until Limite.
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(Limite - Relogio::now()).count();
    return resta <= 0 ? 0 : int(std::min<long long>(resta, INT_MAX));
}

// poll() on one descriptor until Limite; the events that came, 0 on time-out, -1 on error.
int Espera(int Fd, short Eventos, Relogio::time_point Limite)
{
    for (;;) {
        // The remaining time is worked out again on each turn, so signals that interrupt poll() do
        // not lengthen the wait.
        pollfd p{Fd, Eventos, 0};
        const int r = ::poll(&p, 1, MsAte(Limite));
        if (r > 0)
            return p.revents;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

QString TextoErro(int Errno)
{
    return QString::fromLocal8Bit(std::strerror(Errno));
}

// Finds the termios constant of a rate by exact match. A rate outside the table gives false and
// leaves Velocidade as it was.
bool VelocidadeTermios(int Baud, speed_t& Velocidade)
{
    static const struct {
        int Baud;
        speed_t Valor;
    } tabela[] = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& v : tabela)
        if (v.Baud == Baud) {
            Velocidade = v.Valor;
            return true;
        }
    return false;
}

// The port map: "COM3"/"COM"/"LPT1"/"LPT" from the environment (PDV_PORTA_<key>),
// else from [Portas] of Portas.ini in the program folder. Empty when not set.
QString ValorDoMapa(const QString& Chave)
{
    // The environment wins over the file. An empty variable counts as unset, so it cannot hide an
    // entry of Portas.ini.
    const QString env = qEnvironmentVariable(("PDV_PORTA_" + Chave).toLatin1().constData());
    if (!env.isEmpty())
        return env;
    const QString arquivo = PastaPrograma() + QStringLiteral("Portas.ini");
    if (!QFileInfo::exists(arquivo))
        return QString();
    return TIniFile(arquivo).ReadString(QStringLiteral("Portas"), Chave, QString()).trimmed();
}

// The in-process ports by upper-cased name.
QMutex& TravaInternas()
{
    static QMutex trava;
    return trava;
}

// Callers hold TravaInternas while they use this table. It keeps plain pointers and deletes none,
// so a registered port must live until it is removed and no device uses it.
QHash<QString, TZIVoPortaInterna*>& PortasInternas()
{
    static QHash<QString, TZIVoPortaInterna*> portas;
    return portas;
}

TZIVoPortaInterna* PortaInterna(const QString& Nome)
{
    QMutexLocker trava(&TravaInternas());
    return PortasInternas().value(Nome.toUpper());
}

// A print queue name goes to lp as one argument; refuse what no queue name holds.
bool NomeDeFilaValido(const QString& Nome)
{
    if (Nome.isEmpty())
        return false;
    for (const QChar c : Nome)
        if (c.isSpace() || c.unicode() < 32 || c == '/' || c == '#' || c == '\\')
            return false;
    return true;
}

// The host and port number of "TCP:host:port" ("[v6]" for an IPv6 address); false when
// either is missing or the number is not 1 to 65535.
bool SeparaTCP(const QString& Porta, QString& Host, int& Numero)
{
    const QString endereco = Porta.mid(4);
    // The last colon separates the number, so the colons of a bracketed IPv6 address stay in Host.
    // "TCP:caixa:9100" gives "caixa" and 9100; "TCP:caixa" has no colon after the prefix and
    // fails.
    const int doisPontos = endereco.lastIndexOf(':');
    Host = doisPontos > 0 ? endereco.left(doisPontos) : QString();
    if (Host.startsWith('[') && Host.endsWith(']'))
        Host = Host.mid(1, Host.size() - 2);
    bool ok = false;
    Numero = doisPontos > 0 ? endereco.mid(doisPontos + 1).toInt(&ok) : 0;
    return !Host.isEmpty() && ok && Numero >= 1 && Numero <= 65535;
}

// The descriptors of the files and devices the program's own ports hold open.
QMutex& TravaDescritores()
{
    static QMutex trava;
    return trava;
}

QSet<int>& DescritoresDasPortas()
{
    static QSet<int> descritores;
    return descritores;
}

// Ports that open a path record their descriptor here, and take it out before closing: once
// closed, the number may be given to another file, whose entry must not be touched.
void RegistraDescritor(int Fd, bool Aberto)
{
    QMutexLocker trava(&TravaDescritores());
    if (Aberto)
        DescritoresDasPortas().insert(Fd);
    else
        DescritoresDasPortas().remove(Fd);
}

// Whether the program holds the file of Alvo open through a descriptor that is not one of
// its ports' (its databases, logs, working files ...).
bool AbertoPeloPrograma(const struct stat& Alvo)
{
    DIR* pasta = ::opendir("/proc/self/fd");
    if (!pasta)
        return false;
    bool aberto = false;
    QMutexLocker trava(&TravaDescritores());
    while (const dirent* e = ::readdir(pasta)) {
        char* fim = nullptr;
        const long fd = std::strtol(e->d_name, &fim, 10);
        struct stat s {};
        if (fim == e->d_name || *fim || fd == ::dirfd(pasta) || DescritoresDasPortas().contains(int(fd)) ||
            ::fstat(int(fd), &s) != 0)
            continue;
        // Device and inode identify the file itself, so it is found whatever name it was opened
        // by.
        if (s.st_dev == Alvo.st_dev && s.st_ino == Alvo.st_ino) {
            aberto = true;
            break;
        }
    }
    ::closedir(pasta);
    return aberto;
}

// A serial, parallel or USB device name of /dev: "tty..." (ttyS0, ttyUSB0, ttyACM0, a
// pseudo-terminal "pts/N"), "lpN", "usb/lpN", "rfcommN", or a link of "serial/by-id" or
// "serial/by-path". Never "/dev/tty" (the controlling terminal), "/dev/fd/N",
// "/dev/stdout" or a disk.
bool NomeDePortaDeDispositivo(const QString& Caminho)
{
    static const QRegularExpression nome(QStringLiteral(
        "^/dev/(tty[A-Za-z0-9_]+|pts/[0-9]+|lp[0-9]+|usb/lp[0-9]+|rfcomm[0-9]+|serial/by-(id|path)/[^/]+)$"));
    // The pattern alone would accept "/dev/serial/by-id/..", since ".." has no slash; cleanPath
    // shortens that to "/dev/serial", the two differ and the name is refused.
    return nome.match(Caminho).hasMatch() && QDir::cleanPath(Caminho) == Caminho;
}

// Whether the file's last line is a signature line ("EAD" and the signature in
// hexadecimal), as the legal files the program writes end.
bool TerminaComAssinatura(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kFim = 1024;
    if (f.size() > kFim && !f.seek(f.size() - kFim))
        return false;
    const QByteArray fim = f.read(kFim).trimmed();
    static const QRegularExpression assinatura(QStringLiteral("(^|\\n)EAD[0-9A-Fa-f]{32,}$"));
    return assinatura.match(QString::fromLatin1(fim)).hasMatch();
}

// Whether Caminho is Pasta or lies below it (both canonical).
bool Dentro(const QString& Caminho, const QString& Pasta, Qt::CaseSensitivity Caixa = Qt::CaseSensitive)
{
    // The slash keeps a neighbour out: "/pdv/dados2" starts with "/pdv/dados" but not with
    // "/pdv/dados/".
    return !Caminho.isEmpty() && !Pasta.isEmpty() &&
           (Caminho.compare(Pasta, Caixa) == 0 || Caminho.startsWith(Pasta + u'/', Caixa));
}

// An absolute path as the system opens it: "." and ".." resolved by name, the deepest
// part that exists with its links followed, the names after it as they are.
QString CaminhoResolvido(const QString& Caminho)
{
    QString existente = QDir::cleanPath(Caminho);
    QStringList resto;
    // Climbs from the full path to the first part that exists, keeping the names passed. If only
    // "/pdv" exists, "/pdv/a/b.txt" leaves resto as "a", "b.txt". The root is its own parent,
    // which ends the climb.
    while (!QFileInfo::exists(existente) && QFileInfo(existente).path() != existente) {
        resto.prepend(QFileInfo(existente).fileName());
        existente = QFileInfo(existente).path();
    }
    QString real = QFileInfo(existente).canonicalFilePath();
    if (real.isEmpty())
        real = existente;
    for (const QString& nome : resto)
        real += (real.endsWith(u'/') ? QString() : QStringLiteral("/")) + nome;
    return real;
}

// What a device port's file is as the system opens it: the path with its links followed
// and its ".." parts taken after them (realpath), and whether it exists. A file that does
// not exist is its folder's real path and its name; a folder that does not exist either
// leaves the path cleaned by name.
QString AlvoDoDispositivo(const QString& Caminho, bool& Existe)
{
    Existe = false;
    char real[PATH_MAX];
    // realpath() follows each link before it applies a "..", as the system does on opening;
    // cleaning by name first could point to another file.
    if (::realpath(QFile::encodeName(Caminho).constData(), real)) {
        Existe = true;
        return QFile::decodeName(real);
    }
    const qsizetype barra = Caminho.lastIndexOf(u'/');
    const QString nome = Caminho.mid(barra + 1);
    if (barra >= 0 && !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
        ::realpath(QFile::encodeName(barra == 0 ? QStringLiteral("/") : Caminho.left(barra)).constData(), real)) {
        const QString pasta = QFile::decodeName(real);
        return pasta + (pasta.endsWith(u'/') ? QString() : QStringLiteral("/")) + nome;
    }
    return QDir::cleanPath(Caminho);
}

}  // namespace

TZIVoDevice::TZIVoDevice() = default;

TZIVoDevice::~TZIVoDevice()
{
    Fecha();
}

// ---------------------------------------------------------------- port names

TZIVoDeviceTipo TZIVoDevice::TipoDaPorta(const QString& Porta)
{
    static const QRegularExpression com(QStringLiteral("^COM[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lpt(QStringLiteral("^LPT[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    if (Porta.isEmpty())
        return dtNenhum;
    // A registered in-process port comes first and so can stand in for a real name such as "COM1".
    if (PortaInterna(Porta))
        return dtInterna;
    const QString maiusc = Porta.toUpper();
    if (maiusc.startsWith(QLatin1String("TCP:")))
        return dtTCP;
    if (maiusc.startsWith(QLatin1String("RAW:")))
        return dtRAW;
    // A name ending in ".TXT" is a file even when it starts like a later case, such as "USB.TXT";
    // the order of these tests decides.
    if (maiusc.startsWith(QLatin1String("FILE:")) || maiusc.endsWith(QLatin1String(".TXT")))
        return dtArquivo;
    if (lpt.match(Porta).hasMatch())
        return dtParalela;
    if (com.match(Porta).hasMatch())
        return dtSerial;
    // The last part of the path tells the two apart: "/dev/usb/lp0" ends in "lp0" and is parallel,
    // "/dev/ttyUSB0" is serial.
    if (Porta.startsWith(QLatin1String("/dev/")))
        return Porta.section('/', -1).startsWith(QLatin1String("lp")) ? dtParalela : dtSerial;
    if (maiusc.startsWith(QLatin1String("USB")) || maiusc.startsWith(QLatin1String("DLL")))
        return dtHook;
    // Every other name is a file: "COMX" has no digits after COM and ends here.
    return dtArquivo;
}

QString TZIVoDevice::ArquivoDaPorta(const QString& Porta)
{
    switch (TipoDaPorta(Porta)) {
    case dtSerial:
    case dtParalela: {
        if (Porta.startsWith('/'))
            return Porta;
        // Looks for the device in three steps: an entry for this very port, then a template for
        // its prefix, then the built-in template. COM3 without entries gives "/dev/ttyS2", and
        // LPT1 gives "/dev/lp0".
        const QString prefixo = Porta.left(3).toUpper();
        const int numero = Porta.mid(3).toInt();
        const QString proprio = ValorDoMapa(prefixo + QString::number(numero));
        if (!proprio.isEmpty())
            return proprio;
        QString modelo = ValorDoMapa(prefixo);
        if (modelo.isEmpty())
            modelo = prefixo == QLatin1String("COM") ? QStringLiteral("/dev/ttyS{n-1}") : QStringLiteral("/dev/lp{n-1}");
        // A template may count from 0 or from 1: for COM3, "/dev/ttyUSB{n-1}" gives "/dev/ttyUSB2"
        // and "/dev/ttyUSB{n}" gives "/dev/ttyUSB3".
        modelo.replace(QLatin1String("{n-1}"), QString::number(numero - 1));
        modelo.replace(QLatin1String("{n}"), QString::number(numero));
        return modelo;
    }
    case dtArquivo: {
        const QString caminho = Porta.startsWith(QLatin1String("FILE:"), Qt::CaseInsensitive) ? Porta.mid(5) : Porta;
        if (caminho.isEmpty())
            return caminho;
        // "C:\..." names of the Windows configuration land below the drive root.
        if (caminho.size() > 2 && caminho[1] == ':' && caminho[0].isLetter())
            return CaminhoLocal(caminho);
        if (QDir::isAbsolutePath(caminho))
            return caminho;
        // A relative name belongs to the program folder, not to the current directory, which may
        // differ between starts.
        return PastaPrograma() + QString(caminho).replace(u'\\', u'/');
    }
    default:
        return QString();
    }
}

// Checks that a serial or parallel port leads to a character device. The answer is empty when it
// does, or when the port is of another kind; otherwise it is the text of the refusal.
QString TZIVoDevice::RecusaDispositivo(const QString& Porta)
{
    const TZIVoDeviceTipo tipo = TipoDaPorta(Porta);
    if (tipo != dtSerial && tipo != dtParalela)
        return QString();
    const QString caminho = ArquivoDaPorta(Porta);
    const auto recusa = [&](const QString& Motivo) {
        return QStringLiteral("porta %1 recusada: %2").arg(Porta, Motivo);
    };
    if (caminho.isEmpty() || !caminho.startsWith(u'/'))
        return recusa(QStringLiteral("o mapa das portas não a leva a um dispositivo de /dev (%1)").arg(caminho));
    bool existe = false;
    const QString alvo = AlvoDoDispositivo(caminho, existe);
    const QString onde = alvo == caminho ? alvo : QStringLiteral("%1, que é %2").arg(caminho, alvo);
    if (existe) {
        struct stat s {};
        if (::stat(QFile::encodeName(alvo).constData(), &s) != 0 || !S_ISCHR(s.st_mode))
            return recusa(QStringLiteral("%1 não é um dispositivo (porta serial, paralela ou USB)").arg(onde));
        return QString();
    }
    // A device not plugged in now appears in /dev; nothing else is ever one.
    if (!Dentro(alvo, QStringLiteral("/dev")) || alvo == QLatin1String("/dev"))
        return recusa(QStringLiteral("%1 não é um dispositivo (porta serial, paralela ou USB)").arg(onde));
    return QString();
}

// Judges a port name by its kind, with stricter rules than those of Ativar: a device given by path
// must have a known name, and a file goes on to RecusaArquivoDePorta. Empty means accepted.
QString TZIVoDevice::RecusaPortaExterna(const QString& Porta, const TZIVoArquivosProtegidos& Protegidos)
{
    const auto recusa = [&Porta](const QString& Motivo) { return QStringLiteral("porta %1 recusada: %2").arg(Porta, Motivo); };
    switch (TipoDaPorta(Porta)) {
    case dtNenhum:
    case dtInterna:
        return QString();
    case dtSerial:
    case dtParalela: {
        // "COMn"/"LPTn" reach a device file through the till's own map: a device there.
        if (!Porta.startsWith(u'/'))
            return RecusaDispositivo(Porta);
        const QString dispositivo = QStringLiteral("um dispositivo é uma porta serial, paralela ou USB de /dev "
                                                   "(tty..., lp..., usb/lp..., serial/by-id/...)");
        if (!NomeDePortaDeDispositivo(Porta))
            return recusa(dispositivo);
        // Present now, the name leads to such a device (a link of serial/by-id to its tty).
        const QFileInfo info(Porta);
        if (info.exists()) {
            const QString alvo = info.canonicalFilePath();
            // A link passes only if it ends at a device name itself; one that still lies under
            // /dev/serial/ after being resolved is no tty.
            if (!NomeDePortaDeDispositivo(alvo) || alvo.startsWith(QLatin1String("/dev/serial/")))
                return recusa(dispositivo);
        }
        return RecusaDispositivo(Porta);
    }
    case dtTCP: {
        QString host;
        int numero = 0;
        return SeparaTCP(Porta, host, numero) ? QString() : recusa(QStringLiteral("use TCP:endereço:porta"));
    }
    case dtRAW:
        return NomeDeFilaValido(Porta.mid(4)) ? QString() : recusa(QStringLiteral("nome de impressora inválido"));
    case dtHook: {
        static const QRegularExpression nome(QStringLiteral("^(USB|DLL)[A-Z0-9_]*$"), QRegularExpression::CaseInsensitiveOption);
        return nome.match(Porta).hasMatch() ? QString() : recusa(QStringLiteral("nome de porta inválido"));
    }
    case dtArquivo:
        break;
    }
    return RecusaArquivoDePorta(Porta, Protegidos);
}

// Narrows a file port step by step: first the name alone, then where it leads once links are
// followed, then the program's protected paths and names, and last the state of a file already
// there. The first test that fails gives the answer.
QString TZIVoDevice::RecusaArquivoDePorta(const QString& Porta, const TZIVoArquivosProtegidos& Protegidos)
{
    const auto recusa = [&Porta](const QString& Motivo) { return QStringLiteral("porta %1 recusada: %2").arg(Porta, Motivo); };
    QString caminho = Porta.startsWith(QLatin1String("FILE:"), Qt::CaseInsensitive) ? Porta.mid(5) : Porta;
    // Backslashes are turned first, so that "..\x.txt" meets the same tests as "../x.txt".
    caminho.replace(u'\\', u'/');
    if (caminho.isEmpty())
        return recusa(QStringLiteral("arquivo sem nome"));
    const bool absoluto = caminho.startsWith(u'/') || (caminho.size() > 1 && caminho[1] == u':');
    // Empty and "." parts are dropped, so "a//./b.txt" becomes "a", "b.txt"; a ".." is refused
    // instead of resolved.
    QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    partes.removeAll(QStringLiteral("."));
    if (absoluto || partes.contains(QStringLiteral("..")))
        return recusa(QStringLiteral("o arquivo deve estar na pasta do programa (nome relativo, sem ..)"));
    if (partes.isEmpty())
        return recusa(QStringLiteral("arquivo sem nome"));
    // Only what a printer's output may be: a text or print file, or a name without
    // extension.
    const QString nome = partes.last();
    // Only the last suffix counts: "cupom.dat.txt" passes here, "cupom.txt.dat" does not. A name
    // that starts with its only dot, such as ".conf", has the suffix "conf".
    const QString extensao = QFileInfo(nome).suffix().toLower();
    if (!extensao.isEmpty() && extensao != QLatin1String("txt") && extensao != QLatin1String("prn"))
        return recusa(QStringLiteral("não é um arquivo de impressão (nome .txt, .prn ou sem extensão)"));

    // The file it opens, links followed: the deepest folder that exists, resolved, with the
    // names that do not exist yet after it; the file itself no link.
    const QString pasta = QFileInfo(PastaPrograma()).canonicalFilePath();
    const QString arquivo = pasta + u'/' + partes.join(u'/');
    const QFileInfo info(arquivo);
    if (info.isSymLink())
        return recusa(QStringLiteral("o arquivo deve estar na pasta do programa (um link leva para fora)"));
    const QString real = CaminhoResolvido(arquivo);
    // Both sides have their links followed here, as Dentro compares text only; a folder on the way
    // that links elsewhere shows up as a path outside.
    if (!Dentro(real, pasta) || real == pasta)
        return recusa(QStringLiteral("o arquivo deve estar na pasta do programa (um link leva para fora)"));
    // The program's own folders, files and names.
    for (const QString& p : Protegidos.Pastas) {
        if (p.trimmed().isEmpty())
            continue;
        // Relative entries count from the program folder, absolute ones stay. Both sides pass
        // through the same resolution, so a protected folder reached by a link is matched as well.
        const QString protegida = CaminhoResolvido(QDir(pasta).absoluteFilePath(QDir::fromNativeSeparators(p.trimmed())));
        if (Dentro(real, protegida, Qt::CaseInsensitive))
            return recusa(QStringLiteral("a pasta %1 é do programa").arg(p.trimmed()));
    }
    for (const QString& a : Protegidos.Arquivos) {
        if (a.trimmed().isEmpty())
            continue;
        const QString protegido = CaminhoResolvido(QDir(pasta).absoluteFilePath(QDir::fromNativeSeparators(a.trimmed())));
        if (real.compare(protegido, Qt::CaseInsensitive) == 0)
            return recusa(QStringLiteral("%1 é um arquivo do programa").arg(nome));
    }
    // These are wildcard patterns for the bare file name in any folder: "*.prn" would refuse
    // "a/b.prn".
    for (const QString& n : Protegidos.Nomes)
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(n.trimmed()),
                               QRegularExpression::CaseInsensitiveOption)
                .match(real.section(u'/', -1))
                .hasMatch())
            return recusa(QStringLiteral("%1 é um arquivo do programa").arg(nome));

    // An existing one is a plain file of one name that the program does not hold open
    // for anything but a port (its database, a log), that runs nothing and that no
    // signature closes (a legal file): printer bytes would spoil it, or the file its
    // other name is.
    struct stat s {};
    // A file not there yet has nothing to spoil, and its name is accepted. lstat() looks at the
    // entry itself and not at what a link points to.
    if (::lstat(QFile::encodeName(real).constData(), &s) == 0) {
        if (!S_ISREG(s.st_mode))
            return recusa(QStringLiteral("não é um arquivo comum"));
        if (s.st_nlink > 1)
            return recusa(QStringLiteral("o arquivo tem outro nome (%1 links)").arg(s.st_nlink));
        if (s.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
            return recusa(QStringLiteral("é um arquivo executável"));
        if (AbertoPeloPrograma(s))
            return recusa(QStringLiteral("o programa mantém esse arquivo aberto"));
        if (TerminaComAssinatura(real))
            return recusa(QStringLiteral("é um arquivo fiscal assinado"));
    }
    return QString();
}

// Tries COM1 to COM64 in turn by opening the mapped device and closing it again. A port counts as
// found unless the error means that no device answers under the name.
QStringList TZIVoDevice::AcharPortasSeriais()
{
    QStringList portas;
    for (int n = 1; n <= 64; ++n) {
        const QString porta = QStringLiteral("COM%1").arg(n);
        const QString caminho = ArquivoDaPorta(porta);
        // A COM name registered as an in-process port has no file and is left out.
        if (caminho.isEmpty())
            continue;
        // O_NONBLOCK keeps open() from waiting for a carrier, and O_NOCTTY keeps the line from
        // becoming the controlling terminal of the process.
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            portas << porta;
        } else if (errno != ENOENT && errno != ENXIO && errno != ENODEV && errno != EIO && errno != ENOTDIR) {
            portas << porta;  // there, but busy or refused
        }
    }
    return portas;
}

void TZIVoDevice::RegistraPortaInterna(const QString& Nome, TZIVoPortaInterna* Porta)
{
    QMutexLocker trava(&TravaInternas());
    if (Porta)
        PortasInternas().insert(Nome.toUpper(), Porta);
    else
        PortasInternas().remove(Nome.toUpper());
}

void TZIVoDevice::SetPorta(const QString& Valor)
{
    QString nome = Valor;
    if (nome.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || nome.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive))
        nome = nome.toUpper();
    // Setting the same port again is allowed while active; only a change throws. The comparison
    // comes after the upper-casing, so "com1" equals "COM1".
    if (nome == fsPorta)
        return;
    if (fsAtivo)
        throw EZIVoDeviceErro(QStringLiteral("Não é possível mudar a porta %1 para %2 com o dispositivo ativo").arg(fsPorta, nome));
    fsPorta = nome;
}

// ---------------------------------------------------------------- settings

void TZIVoDevice::SetBaud(int Valor)
{
    speed_t v;
    // The rate is checked before it is stored, so a refused one leaves fsBaud as it was.
    if (!VelocidadeTermios(Valor, v))
        throw EZIVoDeviceErro(QStringLiteral("Velocidade não suportada na porta %1: %2").arg(fsPorta).arg(Valor));
    fsBaud = Valor;
    AplicaConfiguracao();
}

void TZIVoDevice::SetData(int Valor)
{
    // AplicaConfiguracao uses this value minus 5 as an index, so nothing outside 5 to 8 may be
    // stored.
    if (Valor < 5 || Valor > 8)
        throw EZIVoDeviceErro(QStringLiteral("Bits de dados inválidos na porta %1: %2").arg(fsPorta).arg(Valor));
    fsData = Valor;
    AplicaConfiguracao();
}

void TZIVoDevice::SetParity(TZIVoParidade Valor)
{
    fsParity = Valor;
    AplicaConfiguracao();
}

void TZIVoDevice::SetStop(TZIVoStopBits Valor)
{
    fsStop = Valor;
    AplicaConfiguracao();
}

void TZIVoDevice::SetHandShake(TZIVoHandShake Valor)
{
    fsHandShake = Valor;
    AplicaConfiguracao();
    // With this handshake DTR tells the far end that this side is ready. On a closed port SetDTR
    // does nothing, and Ativar raises the line later.
    if (Valor == hsDTR_DSR)
        SetDTR(true);
}

void TZIVoDevice::SetHardFlow(bool Valor)
{
    fsHardFlow = Valor;
    AplicaConfiguracao();
}

void TZIVoDevice::SetSoftFlow(bool Valor)
{
    fsSoftFlow = Valor;
    AplicaConfiguracao();
}

void TZIVoDevice::SetDefaultValues()
{
    // The fields are set directly and not through the setters, so an open terminal is configured
    // once, at the end. The time-outs are not touched.
    fsBaud = 9600;
    fsData = 8;
    fsParity = parNenhuma;
    fsStop = sb1;
    fsHandShake = hsNenhum;
    fsHardFlow = false;
    fsSoftFlow = false;
    fsLinhaImp = 0;
    fsColunaImp = 0;
    AplicaConfiguracao();
}

void TZIVoDevice::SetTimeOut(int Segundos)
{
    fsTimeOut = Segundos < 1 ? 1 : Segundos;
    fsTimeOutMs = fsTimeOut * 1000;
}

void TZIVoDevice::SetTimeOutMilissegundos(int Milissegundos)
{
    fsTimeOutMs = Milissegundos < 1 ? 1 : Milissegundos;
    // Seconds are rounded up so that they never fall to 0: 1500 ms gives 2 s, 1 ms gives 1 s.
    // Fecha and EnviaFila use the seconds, while the default wait of reads and writes is in
    // milliseconds.
    fsTimeOut = (fsTimeOutMs + 999) / 1000;
}

// Writes the serial settings to an open terminal; nothing otherwise.
void TZIVoDevice::AplicaConfiguracao()
{
    // Settings made while the port is closed just stay in the fields; Ativar calls this again once
    // it is open.
    if (!fsAtivo || !fsTerminal)
        return;
    termios t{};
    if (::tcgetattr(fsFd, &t) != 0)
        throw EZIVoDeviceErro(Erro(QStringLiteral("Erro ao ler a configuração da porta %1"), errno));
    ::cfmakeraw(&t);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    // The fields are cleared first because the lines below only add bits: CS7 added to an old CS8
    // would still read as CS8.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CREAD turns the receiver on; CLOCAL ignores the carrier line, so a three-wire cable without
    // it works.
    t.c_cflag |= CLOCAL | CREAD;
    static const tcflag_t tamanhos[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= tamanhos[fsData - 5];
    switch (fsParity) {
    case parNenhuma: break;
    case parImpar: t.c_cflag |= PARENB | PARODD; break;
    case parPar: t.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit fixed: with PARODD it is always 1 (mark), without it always 0
    // (space).
    case parMarca: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case parEspaco: t.c_cflag |= PARENB | CMSPAR; break;
    }
    // termios knows only one or two stop bits, so 1.5 is set as 2.
    if (fsStop != sb1)
        t.c_cflag |= CSTOPB;
    if (fsHardFlow || fsHandShake == hsRTS_CTS)
        t.c_cflag |= CRTSCTS;
    if (fsSoftFlow || fsHandShake == hsXON_XOFF)
        t.c_iflag |= IXON | IXOFF;
    // With both at 0 a read returns at once, with 0 bytes when nothing waits; Recebe relies on
    // this and does its waiting in poll().
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t velocidade = B9600;
    VelocidadeTermios(fsBaud, velocidade);
    ::cfsetispeed(&t, velocidade);
    ::cfsetospeed(&t, velocidade);
    if (::tcsetattr(fsFd, TCSANOW, &t) != 0)
        throw EZIVoDeviceErro(Erro(QStringLiteral("Erro ao configurar a porta %1"), errno));
}

// ---------------------------------------------------------------- open and close

void TZIVoDevice::Ativar()
{
    if (fsAtivo)
        return;
    const TZIVoDeviceTipo tipo = DeviceType();
    fsEntrada.clear();
    fsFimConexao = false;
    fsTerminal = false;
    switch (tipo) {
    case dtNenhum:
        throw EZIVoDeviceErro(QStringLiteral("Porta não definida"));
    case dtHook:
        if (!HookAtivar)
            throw EZIVoDeviceErro(
                QStringLiteral("A porta %1 depende da biblioteca do fabricante, que não está disponível").arg(fsPorta));
        HookAtivar(fsPorta);
        break;
    case dtSerial:
        AbreSerial(Arquivo());
        break;
    case dtParalela:
        // The device is opened without creating it: a missing /dev/lp0 must be an error, not a new
        // plain file.
        AbreArquivo(Arquivo(), false);
        ConfereDispositivoAberto(Arquivo());
        break;
    case dtArquivo:
        AbreArquivo(Arquivo(), true);
        break;
    case dtTCP:
        AbreTCP();
        break;
    case dtInterna:
        fsInterna = PortaInterna(fsPorta);
        if (!fsInterna)
            throw EZIVoDeviceErro(QStringLiteral("Erro ao abrir a porta %1").arg(fsPorta));
        break;
    case dtRAW:
        // A queue opens nothing now; the name is checked here and each send starts a job of its
        // own.
        if (!NomeDeFilaValido(fsPorta.mid(4)))
            throw EZIVoDeviceErro(QStringLiteral("Nome de impressora inválido na porta %1").arg(fsPorta));
        break;
    }
    // Set before the settings are applied, because AplicaConfiguracao and SetDTR do nothing on a
    // port that is not active. Should the settings fail, Fecha closes the descriptor and resets
    // the state before the error goes on.
    fsTipoAtivo = tipo;
    fsAtivo = true;
    if (fsTerminal) {
        try {
            AplicaConfiguracao();
        } catch (...) {
            Fecha();
            throw;
        }
        if (fsHandShake == hsDTR_DSR)
            SetDTR(true);
    }
}

void TZIVoDevice::AbreSerial(const QString& Caminho)
{
    if (Caminho.isEmpty())
        throw EZIVoDeviceErro(QStringLiteral("Porta %1 sem arquivo de dispositivo").arg(fsPorta));
    fsFd = ::open(QFile::encodeName(Caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fsFd < 0)
        throw EZIVoDeviceErro(QStringLiteral("Erro ao abrir a porta %1 (%2): %3").arg(fsPorta, Caminho, TextoErro(errno)));
    // Recorded before the check, since ConfereDispositivoAberto takes the record out again when it
    // closes the descriptor.
    RegistraDescritor(fsFd, true);
    ConfereDispositivoAberto(Caminho);
    // A character device need not be a terminal; when it is none, the serial settings and modem
    // lines are left alone.
    fsTerminal = ::isatty(fsFd) == 1;
}

void TZIVoDevice::ConfereDispositivoAberto(const QString& Caminho)
{
    // What was opened, whatever the name and the map said: a serial or parallel port is a
    // device, never a file the port's name reached ("/dev/.." or a map to a file); opened,
    // nothing was written to it yet.
    struct stat s {};
    if (::fstat(fsFd, &s) == 0 && S_ISCHR(s.st_mode))
        return;
    RegistraDescritor(fsFd, false);
    ::close(fsFd);
    fsFd = -1;
    throw EZIVoDeviceErro(
        QStringLiteral("Erro ao abrir a porta %1 (%2): não é um dispositivo (porta serial, paralela ou USB)").arg(fsPorta, Caminho));
}

void TZIVoDevice::AbreArquivo(const QString& Caminho, bool Cria)
{
    if (Caminho.isEmpty())
        throw EZIVoDeviceErro(QStringLiteral("Porta %1 sem nome de arquivo").arg(fsPorta));
    // O_APPEND puts each write after what the file already holds, so earlier print output is kept.
    // O_CLOEXEC keeps the descriptor out of child processes such as lp.
    const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (Cria ? O_CREAT : 0);
    fsFd = ::open(QFile::encodeName(Caminho).constData(), flags, 0666);
    if (fsFd < 0)
        throw EZIVoDeviceErro(QStringLiteral("Erro ao abrir a porta %1 (%2): %3").arg(fsPorta, Caminho, TextoErro(errno)));
    RegistraDescritor(fsFd, true);
}

void TZIVoDevice::AbreTCP()
{
    QString host;
    int numero = 0;
    if (!SeparaTCP(fsPorta, host, numero))
        throw EZIVoDeviceErro(QStringLiteral("Porta TCP inválida: %1 (use TCP:endereço:porta)").arg(fsPorta));

    int erro = 0;
    QString descricao;
    // The socket comes back non-blocking, which the loops of Escreve and Recebe need: they stop at
    // EAGAIN and wait in poll().
    fsFd = ConectaTCP(host, QString::number(numero), fsTimeOutMs, erro, descricao);
    if (fsFd < 0)
        throw EZIVoDeviceErro(QStringLiteral("Erro ao conectar na porta %1: %2").arg(fsPorta, erro < 0 ? descricao : TextoErro(erro)));
}

void TZIVoDevice::Desativar()
{
    Fecha();
}

void TZIVoDevice::Fecha()
{
    // A hook port has no descriptor here, so the adapter does the closing; without HookDesativar
    // the common path below just resets the state.
    if (fsAtivo && fsTipoAtivo == dtHook && HookDesativar) {
        fsAtivo = false;  // closed even when the adapter fails to close
        fsTipoAtivo = dtNenhum;
        fsEntrada.clear();
        HookDesativar(fsPorta);
        return;
    }
    if (fsFd >= 0) {
        if (fsTerminal) {
            // close() of a terminal waits for its output to drain; give it TimeOut, then drop it.
            const auto limite = Daqui(fsTimeOut * 1000);
            int pendente = 0;
            while (::ioctl(fsFd, TIOCOUTQ, &pendente) == 0 && pendente > 0 && Relogio::now() < limite)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Only what is still pending is dropped: on a pseudo-terminal a flush would
            // also throw away what the far end has not read yet.
            if (pendente > 0)
                ::tcflush(fsFd, TCOFLUSH);
        }
        RegistraDescritor(fsFd, false);
        ::close(fsFd);
        fsFd = -1;
    }
    fsInterna = nullptr;
    fsAtivo = false;
    fsTerminal = false;
    fsFimConexao = false;
    fsTipoAtivo = dtNenhum;
    fsEntrada.clear();
}

// ---------------------------------------------------------------- writing

void TZIVoDevice::EnviaString(const QByteArray& Bytes)
{
    if (!fsAtivo)
        throw EZIVoDeviceErro(QStringLiteral("A porta %1 não está ativa").arg(fsPorta));
    if (Bytes.isEmpty())
        return;
    if (fsTipoAtivo == dtRAW)
        EnviaFila(Bytes);
    else if (fsTipoAtivo == dtHook) {
        if (!HookEnviaString)
            throw EZIVoDeviceErro(QStringLiteral("Erro ao enviar para a porta %1").arg(fsPorta));
        HookEnviaString(Bytes);
    } else if (fsTipoAtivo == dtInterna)
        fsInterna->Envia(Bytes);
    else
        Escreve(Bytes);
}

void TZIVoDevice::Escreve(const QByteArray& Bytes)
{
    // One limit covers the whole text, but it is looked at only when the port takes nothing: a
    // slow device that keeps accepting bytes is not cut off.
    const auto limite = Daqui(fsTimeOutEscrita > 0 ? fsTimeOutEscrita : fsTimeOutMs);
    const char* p = Bytes.constData();
    qsizetype resta = Bytes.size();
    while (resta > 0) {
        // MSG_NOSIGNAL turns a closed connection into an EPIPE error; without it SIGPIPE would by
        // default end the process.
        const ssize_t n = fsTipoAtivo == dtTCP ? ::send(fsFd, p, size_t(resta), MSG_NOSIGNAL) : ::write(fsFd, p, size_t(resta));
        if (n > 0) {
            p += n;
            resta -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            throw EZIVoDeviceErro(Erro(QStringLiteral("Erro ao enviar para a porta %1"), errno));
        int ev = 0;
        if (Relogio::now() < limite) {
            if (fsTipoAtivo == dtParalela) {
                // printer devices report themselves always writable: poll() would not wait
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, MsAte(limite))));
                continue;
            }
            ev = Espera(fsFd, POLLOUT, limite);
        }
        if (ev == 0)
            throw EZIVoDeviceTimeOut(QStringLiteral("Tempo esgotado ao enviar para a porta %1 (%2 de %3 bytes enviados)")
                                         .arg(fsPorta)
                                         .arg(Bytes.size() - resta)
                                         .arg(Bytes.size()));
        if (ev < 0)
            throw EZIVoDeviceErro(Erro(QStringLiteral("Erro ao enviar para a porta %1"), errno));
        // A hang-up without room to write will not clear by itself; with POLLOUT set, the next
        // write is left to report the error.
        if ((ev & (POLLERR | POLLHUP)) && !(ev & POLLOUT))
            throw EZIVoDeviceErro(QStringLiteral("Erro ao enviar para a porta %1: porta desconectada").arg(fsPorta));
    }
}

void TZIVoDevice::ImprimePos(int Linha, int Coluna, const QByteArray& Texto)
{
    if (Texto.isEmpty() || Linha < 0 || Coluna < 0)
        return;
    // The paper only moves forward, so a line above the present one means a new page; Eject then
    // sets the position to 0, 0.
    if (Linha < fsLinhaImp)
        Eject();
    QByteArray bytes;
    if (Linha > fsLinhaImp) {
        bytes.append(Linha - fsLinhaImp, '\n');
        fsLinhaImp = Linha;
    }
    if (Coluna < fsColunaImp) {
        bytes.append('\r');
        fsColunaImp = 0;
    }
    if (Coluna > fsColunaImp) {
        bytes.append(Coluna - fsColunaImp, ' ');
        fsColunaImp = Coluna;
    }
    EnviaString(bytes + Texto);
    // One byte counts as one column, so Texto must hold no control or multi-byte characters for
    // the position to stay right.
    fsColunaImp += int(Texto.size());
}

void TZIVoDevice::Eject()
{
    EnviaString(QByteArrayLiteral("\f"));
    fsLinhaImp = 0;
    fsColunaImp = 0;
}

// One raw job of the system's print queue per send: lp -d <printer> -o raw, the bytes on
// its input. The printer name goes as an argument of its own, never through a shell.
void TZIVoDevice::EnviaFila(const QByteArray& Bytes)
{
    const int ms = fsTimeOut * 1000;
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), fsPorta.mid(4), QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(ms))
        throw EZIVoDeviceErro(QStringLiteral("Erro ao enviar para a porta %1: lp não pôde ser executado (%2)").arg(fsPorta, lp.errorString()));
    lp.write(Bytes);
    // lp reads its input to the end before it queues the job, so without this close it would wait
    // until the time-out.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(ms)) {
        lp.kill();
        lp.waitForFinished(1000);
        throw EZIVoDeviceTimeOut(QStringLiteral("Tempo esgotado ao enviar para a porta %1").arg(fsPorta));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw EZIVoDeviceErro(QStringLiteral("Erro ao enviar para a porta %1: %2")
                                  .arg(fsPorta, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
}

// ---------------------------------------------------------------- reading

// Waits until Limite for input and moves everything readable into fsEntrada.
// True when bytes came. Marks fsFimConexao when the far end closed or hung up.
bool TZIVoDevice::Recebe(int EsperaMs)
{
    // Once the far end is gone, poll() would report it at every call; the mark makes later calls
    // answer at once.
    if (fsFimConexao)
        return false;
    const int ev = Espera(fsFd, POLLIN, Daqui(EsperaMs));
    if (ev == 0)
        return false;
    if (ev < 0)
        throw EZIVoDeviceErro(Erro(QStringLiteral("Erro ao ler da porta %1"), errno));
    const qsizetype antes = fsEntrada.size();
    char bloco[4096];
    // Reads until nothing is left, so one wait brings in everything that had arrived: 10000
    // waiting bytes can take three reads of up to 4096 and one more that finds nothing.
    for (;;) {
        const ssize_t n = fsTipoAtivo == dtTCP ? ::recv(fsFd, bloco, sizeof bloco, 0) : ::read(fsFd, bloco, sizeof bloco);
        if (n > 0) {
            fsEntrada.append(bloco, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if ((n < 0 && errno == EAGAIN) || (n == 0 && fsTerminal))
            break;  // a raw terminal answers 0, not EAGAIN, when nothing waits
        // A pseudo-terminal whose far end closed answers EIO. Bytes read before the end are kept,
        // so LeString can still hand them out.
        if (n == 0 || errno == EIO || errno == ECONNRESET) {
            fsFimConexao = true;
            break;
        }
        throw EZIVoDeviceErro(Erro(QStringLiteral("Erro ao ler da porta %1"), errno));
    }
    return fsEntrada.size() > antes;
}

// NumBytes above 0 reads exactly that many and Terminador is ignored; else it reads up to
// Terminador, which is taken from the buffer but not returned; with neither, it returns whatever
// came, perhaps nothing. A negative ATimeOut means fsTimeOutMs.
QByteArray TZIVoDevice::LeString(int ATimeOut, int NumBytes, const QByteArray& Terminador)
{
    if (!fsAtivo)
        throw EZIVoDeviceErro(QStringLiteral("A porta %1 não está ativa").arg(fsPorta));
    const bool livre = NumBytes <= 0 && Terminador.isEmpty();
    if (fsTipoAtivo == dtInterna)
        return LeInterna(ATimeOut < 0 ? fsTimeOutMs : ATimeOut, NumBytes, Terminador);
    if (fsTipoAtivo == dtHook)
        return LeHook(ATimeOut < 0 ? fsTimeOutMs : ATimeOut, NumBytes, Terminador);
    // Parallel, file and queue ports have no input: a free read answers empty, while a request for
    // given bytes could never be met and throws.
    if (fsTipoAtivo != dtSerial && fsTipoAtivo != dtTCP) {
        if (livre)
            return QByteArray();
        throw EZIVoDeviceErro(QStringLiteral("A porta %1 não permite leitura").arg(fsPorta));
    }
    const auto limite = Daqui(ATimeOut < 0 ? fsTimeOutMs : ATimeOut);
    const QString desconectada = QStringLiteral("A porta %1 foi desconectada").arg(fsPorta);

    if (livre) {
        // Bytes kept from an earlier read are enough, so the wait is then 0 and only what has
        // arrived is added.
        Recebe(fsEntrada.isEmpty() ? MsAte(limite) : 0);
        if (fsEntrada.isEmpty() && fsFimConexao)
            throw EZIVoDeviceErro(desconectada);
        QByteArray r;
        r.swap(fsEntrada);
        return r;
    }

    qsizetype inicio = 0;  // where the terminator search resumes
    for (;;) {
        // The buffer is tried before any wait, so bytes left by an earlier read can answer at
        // once, even after the far end closed.
        if (NumBytes > 0) {
            if (fsEntrada.size() >= NumBytes) {
                const QByteArray r = fsEntrada.left(NumBytes);
                fsEntrada.remove(0, NumBytes);
                return r;
            }
        } else {
            const qsizetype pos = fsEntrada.indexOf(Terminador, inicio);
            if (pos >= 0) {
                const QByteArray r = fsEntrada.left(pos);
                fsEntrada.remove(0, pos + Terminador.size());
                return r;
            }
            // Steps back by the terminator's length less one, as its start may have come already.
            // With 5 bytes and "\r\n" the search resumes at 4, where a lone CR would be.
            inicio = std::max<qsizetype>(0, fsEntrada.size() - Terminador.size() + 1);
        }
        if (fsFimConexao)
            throw EZIVoDeviceErro(desconectada);
        // Both must hold: Recebe may also answer false early, and bytes that arrive at the last
        // moment are searched once more. On a time-out what came stays in fsEntrada for the next
        // read.
        if (!Recebe(MsAte(limite)) && Relogio::now() >= limite)
            throw EZIVoDeviceTimeOut(QStringLiteral("Tempo esgotado (%1 ms) aguardando dados da porta %2")
                                         .arg(ATimeOut < 0 ? fsTimeOutMs : ATimeOut)
                                         .arg(fsPorta));
    }
}

// Takes the answer of a read out of the bytes received, when they hold it.
bool TZIVoDevice::Atendido(int NumBytes, const QByteArray& Terminador, QByteArray& Resposta)
{
    if (NumBytes > 0) {
        if (fsEntrada.size() < NumBytes)
            return false;
        Resposta = fsEntrada.left(NumBytes);
        fsEntrada.remove(0, NumBytes);
        return true;
    }
    if (!Terminador.isEmpty()) {
        const qsizetype pos = fsEntrada.indexOf(Terminador);
        if (pos < 0)
            return false;
        Resposta = fsEntrada.left(pos);
        fsEntrada.remove(0, pos + Terminador.size());
        return true;
    }
    if (fsEntrada.isEmpty())
        return false;
    Resposta.clear();
    Resposta.swap(fsEntrada);
    return true;
}

// The reads of an in-process port: the port does the waiting, and an empty answer means
// the whole wait passed.
QByteArray TZIVoDevice::LeInterna(int EsperaMs, int NumBytes, const QByteArray& Terminador)
{
    for (;;) {
        QByteArray r;
        if (Atendido(NumBytes, Terminador, r))
            return r;
        // Asked only when fsEntrada cannot answer; a chunk larger than the request leaves its rest
        // there.
        const QByteArray chegou = fsInterna->Recebe(EsperaMs);
        if (chegou.isEmpty()) {
            if (NumBytes <= 0 && Terminador.isEmpty())
                return QByteArray();
            throw EZIVoDeviceTimeOut(
                QStringLiteral("Tempo esgotado (%1 ms) aguardando dados da porta %2").arg(EsperaMs).arg(fsPorta));
        }
        fsEntrada += chegou;
    }
}

// The reads of a port served by a maker's library: its adapter is asked again and again
// until the request is met or the time-out ends.
QByteArray TZIVoDevice::LeHook(int EsperaMs, int NumBytes, const QByteArray& Terminador)
{
    if (!HookLeString)
        throw EZIVoDeviceErro(QStringLiteral("A porta %1 não permite leitura").arg(fsPorta));
    const auto limite = Daqui(EsperaMs);
    for (;;) {
        QByteArray r;
        if (Atendido(NumBytes, Terminador, r))
            return r;
        if (Relogio::now() >= limite) {
            if (NumBytes <= 0 && Terminador.isEmpty())
                return QByteArray();
            throw EZIVoDeviceTimeOut(
                QStringLiteral("Tempo esgotado (%1 ms) aguardando dados da porta %2").arg(EsperaMs).arg(fsPorta));
        }
        // For a counted read the adapter is asked only for what is missing: 10 wanted with 4 held
        // asks for 6. A 0 stands for no fixed count.
        const QByteArray chegou = HookLeString(NumBytes > 0 ? NumBytes - int(fsEntrada.size()) : 0, std::max(MsAte(limite), 0));
        // An adapter that returns at once with nothing would otherwise keep this loop busy; the
        // pause is at most 10 ms.
        if (chegou.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, std::max(MsAte(limite), 0))));
        fsEntrada += chegou;
    }
}

int TZIVoDevice::BytesParaLer()
{
    int pendentes = 0;
    // FIONREAD counts what the system holds and has not handed over yet. In-process and hook ports
    // are not asked, so for them only fsEntrada counts.
    if (fsAtivo && fsFd >= 0 && (fsTipoAtivo == dtSerial || fsTipoAtivo == dtTCP))
        if (::ioctl(fsFd, FIONREAD, &pendentes) != 0)
            pendentes = 0;
    return int(fsEntrada.size()) + std::max(pendentes, 0);
}

void TZIVoDevice::Limpar()
{
    // On a terminal, output not sent yet is dropped as well as input; on TCP only received bytes
    // are discarded.
    fsEntrada.clear();
    if (!fsAtivo || fsFd < 0)
        return;
    if (fsTerminal) {
        ::tcflush(fsFd, TCIOFLUSH);
    } else if (fsTipoAtivo == dtTCP) {
        char bloco[4096];
        while (::recv(fsFd, bloco, sizeof bloco, MSG_DONTWAIT) > 0) {
        }
    }
}

// ---------------------------------------------------------------- line state

bool TZIVoDevice::EmLinha(int lTimeOut)
{
    if (!fsAtivo)
        return false;
    if (fsTipoAtivo == dtInterna)
        return fsInterna->EmLinha();
    if (fsTipoAtivo == dtTCP) {
        if (fsFimConexao)
            return false;
        // The poll does not wait. POLLRDHUP shows that the peer closed its side even while unread
        // bytes remain.
        pollfd p{fsFd, short(POLLIN | POLLRDHUP), 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLRDHUP)))
            return false;
        return true;
    }
    if (fsTipoAtivo != dtSerial || !fsTerminal)
        return true;
    int linha = 0;
    if (fsHardFlow || fsHandShake == hsRTS_CTS)
        linha = TIOCM_CTS;
    else if (fsHandShake == hsDTR_DSR)
        linha = TIOCM_DSR;
    else
        return true;
    const auto limite = Daqui(std::max(lTimeOut, 0) * 1000);
    for (;;) {
        bool ligada = false;
        if (!LinhaModem(linha, ligada) || ligada)
            return true;  // no modem lines (pseudo-terminal), or the line is up
        if (Relogio::now() >= limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, std::max(1, MsAte(limite)))));
    }
}

bool TZIVoDevice::LinhaModem(int Linha, bool& Valor)
{
    int bits = 0;
    // False means that the line cannot be read and Valor was not touched, as on a pseudo-terminal.
    // CTS and DSR start from true, so such a port counts as ready while active.
    if (fsFd < 0 || !fsTerminal || ::ioctl(fsFd, TIOCMGET, &bits) != 0)
        return false;
    Valor = (bits & Linha) != 0;
    return true;
}

void TZIVoDevice::MudaLinhaModem(int Linha, bool Valor)
{
    // TIOCMBIS and TIOCMBIC set or clear the given bit alone, so moving DTR leaves RTS as it is.
    if (fsAtivo && fsTerminal)
        ::ioctl(fsFd, Valor ? TIOCMBIS : TIOCMBIC, &Linha);
}

bool TZIVoDevice::CTS()
{
    bool v = true;
    return fsAtivo && (!LinhaModem(TIOCM_CTS, v) || v);
}

bool TZIVoDevice::DSR()
{
    bool v = true;
    return fsAtivo && (!LinhaModem(TIOCM_DSR, v) || v);
}

void TZIVoDevice::SetDTR(bool Valor)
{
    MudaLinhaModem(TIOCM_DTR, Valor);
}

void TZIVoDevice::SetRTS(bool Valor)
{
    MudaLinhaModem(TIOCM_RTS, Valor);
}

// ---------------------------------------------------------------- text

QString TZIVoDevice::DeviceToString() const
{
    QString s = QStringLiteral("Porta=") + fsPorta;
    const TZIVoDeviceTipo tipo = DeviceType();
    if (tipo == dtSerial || tipo == dtParalela || tipo == dtArquivo)
        s += QStringLiteral(" Arquivo=") + Arquivo();
    if (tipo == dtSerial) {
        // Indexed by the enumeration values, so a new or moved value needs the same change here;
        // the letters are none, odd, even, mark and space.
        static const char* const paridades[] = {"N", "O", "E", "M", "S"};
        static const char* const stops[] = {"1", "1.5", "2"};
        static const char* const handshakes[] = {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"};
        s += QStringLiteral(" Baud=%1 Data=%2 Parity=%3 Stop=%4 HandShake=%5 HardFlow=%6 SoftFlow=%7")
                 .arg(fsBaud)
                 .arg(fsData)
                 .arg(QLatin1String(paridades[fsParity]), QLatin1String(stops[fsStop]), QLatin1String(handshakes[fsHandShake]),
                      fsHardFlow ? QStringLiteral("S") : QStringLiteral("N"), fsSoftFlow ? QStringLiteral("S") : QStringLiteral("N"));
    }
    s += QStringLiteral(" TimeOut=%1").arg(fsTimeOut);
    return s;
}

QString TZIVoDevice::Erro(const QString& Texto, int Errno) const
{
    // Texto must carry a %1 for the port name. An Errno of 0 adds no system text.
    QString s = Texto.arg(fsPorta);
    if (Errno != 0)
        s += QStringLiteral(": ") + TextoErro(Errno);
    return s;
}
