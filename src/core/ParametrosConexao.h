#pragma once

#include "BancoDados.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The connection settings beside the program: Conexao.ini (database kinds,
// back-office shared folder, company) and the connection parameter files of the
// local and the back-office database.
namespace ParametrosConexao {

// What Conexao.ini says.
struct TConexaoIni {
    QString BD;         // [SGBD] BD, upper case: "FIREBIRD", "MYSQL" or anything else
    QString BDBalcao;   // [SGBD] BDBalcao, upper case
    QString RemoteApp;  // [IMPORTA] REMOTEAPP, upper case; empty when missing
    int Empresa = 1;    // [ECFS] EMPRESA; 1 when missing or not a number
    // [ECFS] QUANTIDADE: the tills of the shop (of a fuel station: the tills that sell
    // the same fuelings); 1 when missing or not a number.
    int Quantidade = 1;
    QString ModuloCertificado;  // [CERTIFICADO] MODULO: the PKCS#11 module of the card; empty: the p11-kit proxy
    // [CERTIFICADO] ARQUIVOCA: PEM bundle of roots added to the system's for the state services
    // and Bloco X (relative names in the program folder); empty: the system's alone.
    QString ArquivoCA;
    // [BlocoX] URLProducao, URLHomologacao, NameSpace: the state's Bloco X service; empty: not configured.
    QString BlocoXURLProducao;
    QString BlocoXURLHomologacao;
    QString BlocoXNameSpace;
    // [IMPORTA] LIMITECARGA (MiB, 256 when missing or not above 0) and LIMITELINHACARGA
    // (KiB, 64): the largest back-office load file and line the till reads.
    qint64 LimiteCarga = 256LL << 20;
    qint64 LimiteLinhaCarga = 64LL << 10;
    // [CERTIFICADO] LIMITERESPOSTA (KiB, 16384), PRAZORESPOSTA (seconds, 60) and
    // PRAZOCONEXAO (seconds, 5): the largest answer of a state web service, the longest
    // one call may take (the state may stay silent that long) and the longest wait for
    // the connection to it.
    qint64 LimiteRespostaDFe = 16LL << 20;
    int PrazoRespostaDFe = 60;
    int PrazoConexaoDFe = 5;
};

// Conexao.ini beside the program.
QString ArquivoIni();
// Reads Conexao.ini (a missing file reads as empty).
TConexaoIni LeIni();
// Writes [SGBD] BD and BDBalcao into Conexao.ini.
void GravaTipos(const QString& BD, const QString& BDBalcao);

// The parameter file of the local (Balcao false) or back-office database of a kind,
// beside the program: "Firebird_DBExpress_conn.txt", "MySQL_DBExpress_conn.txt",
// "Firebird_Balcao_conn.txt" or "MySQL_Balcao_conn.txt".
QString ArquivoParametros(BancoDados::TipoBanco Tipo, bool Balcao);

// A connection parameter file: one "Name=Value" a line, handed to the driver.
// The file keeps its bytes: lines that are not replaced, their line ends and the
// encoding (UTF-8 when the file is UTF-8, else Windows-1252) are written back as read.
// The lines hold the database password: they are never logged.
class TArquivoParametros {
public:
    // Reads Arquivo; raises Exception when it cannot be read (also for an empty name).
    static TArquivoParametros Carrega(const QString& Arquivo);

    // The lines as text, without their line ends.
    QStringList Linhas() const;
    // The text after the first '=' of the last line that begins with Chave
    // ("Database="); empty when no line does.
    QString Ultimo(const QString& Chave) const;
    // Replaces each line that begins with Chave (with Contem: that contains it) by
    // Chave followed by Valor.
    void Substitui(const QString& Chave, const QString& Valor, bool Contem = false);
    // Writes the file, readable and writable by its owner only (it holds the
    // password), replacing the old one at once. Raises Exception on failure.
    void Grava(const QString& Arquivo) const;

private:
    struct TLinha {
        QByteArray Bytes;  // without the line end
        QByteArray Fim;    // "\r\n", "\n" or nothing (last line)
    };
    QString Texto(const QByteArray& Bytes) const;
    QList<TLinha> FLinhas;
    bool FUtf8 = false;
};

// Server and path of a Firebird "Database=" value as the settings dialog shows
// them: "localhost" and the path for a file opened embedded.
void ServidorECaminho(const QString& Database, QString& Servidor, QString& Caminho);
// The Firebird "Database=" value for a server and a path: the path alone (opened
// embedded) when the server is "localhost", else "server:path".
QString DatabaseFirebird(const QString& Servidor, const QString& Caminho);

// Closes the named connection and creates it anew with the driver of Tipo and the
// parameter lines (database, server, user, password, role ...); not opened.
QSqlDatabase ConfiguraConexao(const QString& Nome, BancoDados::TipoBanco Tipo, const QStringList& Parametros);
// The named connection (an invalid one when it was never configured).
QSqlDatabase Conexao(const QString& Nome);
// Closes and removes the named connection.
void RemoveConexao(const QString& Nome);

}  // namespace ParametrosConexao
