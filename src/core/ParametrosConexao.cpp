/*
 * Reads and writes the settings kept in the program folder and turns connection parameters into
 * named Qt connections. The database kind selects a parameter file, whose lines are held as raw
 * bytes, looked up or replaced as text, and written back or passed on to ConfiguraConexao. The
 * connections live in Qt's own registry under their names, so configuring, fetching and removing
 * one share no other state. Configuring does not open a connection; that is left to the caller.
 */
#include "ParametrosConexao.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Exception.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace ParametrosConexao {

QString ArquivoIni() { return PastaPrograma() + QStringLiteral("Conexao.ini"); }

TConexaoIni LeIni()
{
    const TIniFile ini(ArquivoIni());
    TConexaoIni r;
    r.BD = ini.ReadString(QStringLiteral("SGBD"), QStringLiteral("BD")).toUpper();
    r.BDBalcao = ini.ReadString(QStringLiteral("SGBD"), QStringLiteral("BDBalcao")).toUpper();
    r.RemoteApp = ini.ReadString(QStringLiteral("IMPORTA"), QStringLiteral("REMOTEAPP")).toUpper();
    r.Empresa = ini.ReadInteger(QStringLiteral("ECFS"), QStringLiteral("EMPRESA"), 1);
    r.Quantidade = ini.ReadInteger(QStringLiteral("ECFS"), QStringLiteral("QUANTIDADE"), 1);
    r.ModuloCertificado = ini.ReadString(QStringLiteral("CERTIFICADO"), QStringLiteral("MODULO")).trimmed();
    r.ArquivoCA = ini.ReadString(QStringLiteral("CERTIFICADO"), QStringLiteral("ARQUIVOCA")).trimmed();
    // The empty test comes first because an empty path also counts as relative and would turn into
    // the program folder itself.
    if (!r.ArquivoCA.isEmpty() && QDir::isRelativePath(r.ArquivoCA))
        r.ArquivoCA = PastaPrograma() + r.ArquivoCA;
    r.BlocoXURLProducao = ini.ReadString(QStringLiteral("BlocoX"), QStringLiteral("URLProducao")).trimmed();
    r.BlocoXURLHomologacao = ini.ReadString(QStringLiteral("BlocoX"), QStringLiteral("URLHomologacao")).trimmed();
    r.BlocoXNameSpace = ini.ReadString(QStringLiteral("BlocoX"), QStringLiteral("NameSpace")).trimmed();
    // A limit that is missing, not a number or not above 0 keeps its default.
    const auto limite = [&ini](const char* Secao, const char* Chave, qint64 Padrao, qint64 Unidade) {
        const int valor = ini.ReadInteger(QString::fromLatin1(Secao), QString::fromLatin1(Chave), 0);
        return valor > 0 ? qint64(valor) * Unidade : Padrao;
    };
    r.LimiteCarga = limite("IMPORTA", "LIMITECARGA", r.LimiteCarga, 1LL << 20);
    r.LimiteLinhaCarga = limite("IMPORTA", "LIMITELINHACARGA", r.LimiteLinhaCarga, 1LL << 10);
    r.LimiteRespostaDFe = limite("CERTIFICADO", "LIMITERESPOSTA", r.LimiteRespostaDFe, 1LL << 10);
    r.PrazoRespostaDFe = int(limite("CERTIFICADO", "PRAZORESPOSTA", r.PrazoRespostaDFe, 1));
    r.PrazoConexaoDFe = int(limite("CERTIFICADO", "PRAZOCONEXAO", r.PrazoConexaoDFe, 1));
    return r;
}

void GravaTipos(const QString& BD, const QString& BDBalcao)
{
    TIniFile ini(ArquivoIni());
    ini.WriteString(QStringLiteral("SGBD"), QStringLiteral("BD"), BD);
    ini.WriteString(QStringLiteral("SGBD"), QStringLiteral("BDBalcao"), BDBalcao);
}

// Any kind other than bdFirebird gets the MySQL file.
QString ArquivoParametros(BancoDados::TipoBanco Tipo, bool Balcao)
{
    const QString motor = Tipo == BancoDados::bdFirebird ? QStringLiteral("Firebird") : QStringLiteral("MySQL");
    return PastaPrograma() + motor + (Balcao ? QStringLiteral("_Balcao_conn.txt") : QStringLiteral("_DBExpress_conn.txt"));
}

TArquivoParametros TArquivoParametros::Carrega(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (Arquivo.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(Arquivo));
    const QByteArray bytes = f.readAll();
    TArquivoParametros r;
    // UTF-8 when the bytes decode as UTF-8 (the decoding runs when its result is taken).
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decodificado = utf8(bytes);
    // Plain ASCII also passes as UTF-8, so an accented value put into such a file later is written
    // as UTF-8.
    r.FUtf8 = !utf8.hasError();
    qsizetype inicio = 0;
    // Splits at '\n' and keeps each line end apart: "A=1\r\nB=2" gives "A=1" with "\r\n" and "B=2"
    // with an empty end. A final line break adds no empty line, as inicio has then reached the
    // size.
    while (inicio < bytes.size()) {
        qsizetype fim = bytes.indexOf('\n', inicio);
        TLinha linha;
        if (fim < 0) {
            linha.Bytes = bytes.mid(inicio);
            fim = bytes.size();
        } else {
            linha.Bytes = bytes.mid(inicio, fim - inicio);
            linha.Fim = "\n";
            ++fim;
        }
        if (linha.Bytes.endsWith('\r')) {
            linha.Bytes.chop(1);
            linha.Fim.prepend('\r');
        }
        r.FLinhas << linha;
        inicio = fim;
    }
    return r;
}

QString TArquivoParametros::Texto(const QByteArray& Bytes) const
{
    return FUtf8 ? QString::fromUtf8(Bytes) : DecodificaPagina(Bytes, cpSistema);
}

QStringList TArquivoParametros::Linhas() const
{
    QStringList r;
    for (const TLinha& l : FLinhas)
        r << Texto(l.Bytes);
    return r;
}

QString TArquivoParametros::Ultimo(const QString& Chave) const
{
    QString valor;
    for (const TLinha& l : FLinhas) {
        const QString t = Texto(l.Bytes);
        // A later match overwrites an earlier one. The cut is at the first '=', so "Database=a=b"
        // yields "a=b".
        if (t.startsWith(Chave))
            valor = t.mid(t.indexOf(u'=') + 1);
    }
    return valor;
}

// Chave must bring its own '=', since nothing is put between it and Valor. The whole text of a
// matching line goes, so with Contem "#Database=x" becomes "Database=" plus Valor. Without a match
// no line is added.
void TArquivoParametros::Substitui(const QString& Chave, const QString& Valor, bool Contem)
{
    const QString nova = Chave + Valor;
    for (TLinha& l : FLinhas) {
        const QString t = Texto(l.Bytes);
        if (Contem ? t.contains(Chave) : t.startsWith(Chave))
            l.Bytes = FUtf8 ? nova.toUtf8() : CodificaPagina(nova, cpSistema);
    }
}

void TArquivoParametros::Grava(const QString& Arquivo) const
{
    QByteArray bytes;
    for (const TLinha& l : FLinhas)
        bytes += l.Bytes + l.Fim;
    // QSaveFile writes to a temporary file, so a failure before the commit leaves the old file as
    // it was. The permissions are narrowed before the first byte is written, so the password does
    // not sit in a file others can read.
    QSaveFile f(Arquivo);
    const bool ok = f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    f.write(bytes) == bytes.size() && ConfirmaGravacao(f);
    if (!ok)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(Arquivo));
}

void ServidorECaminho(const QString& Database, QString& Servidor, QString& Caminho)
{
    BancoDados::SeparaServidorFirebird(Database, Servidor, Caminho);
    // Pairs with DatabaseFirebird, which turns "localhost" back into the path alone.
    if (Servidor.isEmpty())
        Servidor = QStringLiteral("localhost");
}

QString DatabaseFirebird(const QString& Servidor, const QString& Caminho)
{
    // Case and outer spaces do not count: " LocalHost " also gives the path alone, while "srv" and
    // "/d/x.fdb" give "srv:/d/x.fdb".
    if (Servidor.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return Caminho;
    return Servidor + u':' + Caminho;
}

QSqlDatabase ConfiguraConexao(const QString& Nome, BancoDados::TipoBanco Tipo, const QStringList& Parametros)
{
    // Handles and queries still held on the old connection stop working here, so they must be gone
    // before a reconfiguration.
    RemoveConexao(Nome);
    QSqlDatabase db = QSqlDatabase::addDatabase(BancoDados::DriverQt(Tipo), Nome);
    BancoDados::AplicaParametros(db, Tipo, Parametros);
    return db;
}

// The false keeps Qt from opening the connection as a side effect of fetching it.
QSqlDatabase Conexao(const QString& Nome) { return QSqlDatabase::database(Nome, false); }

void RemoveConexao(const QString& Nome)
{
    if (!QSqlDatabase::contains(Nome))
        return;
    // The temporary handle dies at the end of this statement; one kept in a variable would still
    // be in use when removeDatabase runs.
    QSqlDatabase::database(Nome, false).close();
    QSqlDatabase::removeDatabase(Nome);
}

}  // namespace ParametrosConexao
