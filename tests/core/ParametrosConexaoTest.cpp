/*
 * Tests the reading of Conexao.ini and of the connection parameter files, the names of those
 * files, and the Firebird database text built from server and path. The ini cases write the file,
 * call LeIni and compare the returned record.
 */
#include "Ambiente.h"
#include "Exception.h"
#include "ParametrosConexao.h"
#include "ProgramaTeste.h"

using namespace ParametrosConexao;

namespace {

class Parametros : public TesteInicio {};

TEST_F(Parametros, LeConexaoIni)
{
    struct Caso {
        QByteArray Ini;  // null: no file
        const char* BD;
        const char* BDBalcao;
        const char* RemoteApp;
        int Empresa;
        const char* Modulo = "";
    };
    // BD, BDBalcao and REMOTEAPP come back in upper case, but MODULO keeps its case, since a Linux
    // path depends on it. EMPRESA falls back to 1 when it is abc, empty or absent. Section and key
    // names also match in lower case, and lines may end in CRLF or LF.
    const Caso casos[] = {
        {"[SGBD]\r\nBD=firebird\r\nBDBalcao=MySql\r\n[IMPORTA]\r\nREMOTEAPP=/srv/Retaguarda/\r\n[ECFS]\r\nEMPRESA=abc\r\n"
         "[CERTIFICADO]\r\nMODULO=/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so\r\n",
         "FIREBIRD", "MYSQL", "/SRV/RETAGUARDA/", 1, "/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so"},
        {"[sgbd]\nbd=MYSQL\n[ecfs]\nempresa=12\n", "MYSQL", "", "", 12},
        {"[ECFS]\r\nEMPRESA=\r\n", "", "", "", 1},
        {QByteArray(), "", "", "", 1},
    };
    for (const Caso& c : casos) {
        // Removes the previous round's file, or the case without a file would read it.
        TesteAmbiente::Apaga(Arquivo("Conexao.ini"));
        if (!c.Ini.isNull())
            Escreve("Conexao.ini", c.Ini);
        const TConexaoIni ini = LeIni();
        EXPECT_EQ(ini.BD, c.BD) << c.Ini.constData();
        EXPECT_EQ(ini.BDBalcao, c.BDBalcao) << c.Ini.constData();
        EXPECT_EQ(ini.RemoteApp, c.RemoteApp) << c.Ini.constData();
        EXPECT_EQ(ini.Empresa, c.Empresa) << c.Ini.constData();
        EXPECT_EQ(ini.ModuloCertificado, c.Modulo) << c.Ini.constData();
    }
}

TEST_F(Parametros, ArquivoCAEBlocoXDoConexaoIni)
{
    // A bare ARQUIVOCA name is completed as Arquivo() does, while the absolute path further down
    // stays as it is. The blanks around the first URL are dropped.
    Escreve("Conexao.ini", "[CERTIFICADO]\r\nARQUIVOCA=icp-brasil.pem\r\n[BlocoX]\r\nURLProducao= https://p/ws \r\n"
                           "URLHomologacao=https://h/ws\r\nNameSpace=http://ns/\r\n");
    TConexaoIni ini = LeIni();
    EXPECT_EQ(ini.ArquivoCA, Arquivo("icp-brasil.pem"));
    EXPECT_EQ(ini.BlocoXURLProducao, "https://p/ws");
    EXPECT_EQ(ini.BlocoXURLHomologacao, "https://h/ws");
    EXPECT_EQ(ini.BlocoXNameSpace, "http://ns/");
    Escreve("Conexao.ini", "[certificado]\nArquivoCA=/etc/pdv/raizes.pem\n");
    ini = LeIni();
    EXPECT_EQ(ini.ArquivoCA, "/etc/pdv/raizes.pem");
    // The second file has no [BlocoX], so these must be empty and not left over from the first
    // reading.
    EXPECT_EQ(ini.BlocoXURLProducao, "");
    EXPECT_EQ(ini.BlocoXNameSpace, "");
}

TEST_F(Parametros, NomesDosArquivos)
{
    EXPECT_EQ(ArquivoParametros(BancoDados::bdFirebird, false), Arquivo("Firebird_DBExpress_conn.txt"));
    EXPECT_EQ(ArquivoParametros(BancoDados::bdMySQL, false), Arquivo("MySQL_DBExpress_conn.txt"));
    EXPECT_EQ(ArquivoParametros(BancoDados::bdFirebird, true), Arquivo("Firebird_Balcao_conn.txt"));
    EXPECT_EQ(ArquivoParametros(BancoDados::bdMySQL, true), Arquivo("MySQL_Balcao_conn.txt"));
}

TEST_F(Parametros, ArquivoSemNomeOuInexistenteFalha)
{
    EXPECT_THROW(TArquivoParametros::Carrega(QString()), Exception);
    EXPECT_THROW(TArquivoParametros::Carrega(Arquivo("nao-existe.txt")), Exception);
}

TEST_F(Parametros, ArquivoUtf8GanhaValorEmUtf8)
{
    Escreve("p.txt", "Database=/dados/Ação.fdb\nUser_Name=SYSDBA\n");
    TArquivoParametros a = TArquivoParametros::Carrega(Arquivo("p.txt"));
    EXPECT_EQ(a.Ultimo("Database="), "/dados/Ação.fdb");
    // Only the value after the key changes: the User_Name line stays, and the ã is written in
    // UTF-8 like the text already in the file.
    a.Substitui("Database=", "/dados/Pão.fdb");
    a.Grava(Arquivo("p.txt"));
    EXPECT_EQ(Le("p.txt"), "Database=/dados/Pão.fdb\nUser_Name=SYSDBA\n");
}

TEST_F(Parametros, DatabaseFirebirdDoServidorECaminho)
{
    // localhost, whatever its case and with a trailing blank, gives the bare path; another server
    // goes in front with a colon, so srv and C:\Dados\PDV.FDB give srv:C:\Dados\PDV.FDB.
    EXPECT_EQ(DatabaseFirebird("localhost", "/dados/pdv.fdb"), "/dados/pdv.fdb");
    EXPECT_EQ(DatabaseFirebird("LocalHost ", "C:\\Dados\\PDV.FDB"), "C:\\Dados\\PDV.FDB");
    EXPECT_EQ(DatabaseFirebird("srv", "C:\\Dados\\PDV.FDB"), "srv:C:\\Dados\\PDV.FDB");
    EXPECT_EQ(DatabaseFirebird("10.0.0.5", "/dados/pdv.fdb"), "10.0.0.5:/dados/pdv.fdb");
}

}  // namespace
