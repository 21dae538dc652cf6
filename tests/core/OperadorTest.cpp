/*
 * Checks operator login and the five rights globals it sets, the employee look-ups, the loading of
 * operator records and the form of the stored password digest. The parameterised cases start from
 * the rows TesteOperador inserts, call TOperadorController and compare the globals as the joined
 * text of Direitos(). The Firebird case has no fixture, so it creates and frees its own
 * FDataModule and connections; the digest case needs no database.
 */
#include "BancoTeste.h"
#include "ConsultaBanco.h"
#include "DireitosOperador.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "OperadorController.h"
#include "OperadorTeste.h"
#include "ParametrosConexao.h"
#include "Ambiente.h"
#include "BancoDados.h"
#include "SenhaOperador.h"
#include "UDataModule.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

class Operador : public TesteOperador {};

TEST_P(Operador, ConsultaUsuarioDefineOsCincoDireitos)
{
    struct Caso {
        const char* Login;
        const char* Senha;
        int Id;
        const char* Nivel;
        const char* Direitos;  // F8|F9|F10|mesa|item do pedido
    };
    // The fourth right comes from CK176 and the fifth from CK173, not the other way round. gil has
    // CK173 'N' and CK176 'S', which gives SIM for mesa and NAO for item do pedido; ana has CK173
    // 'S', which gives SIM in the last place.
    const Caso casos[] = {
        {"ana", "1234", 7, "", "NAO|SIM|NAO|NAO|SIM"},   // F10 empty; CK176 's' is not granted
        {"gil", "g1l", 8, "G", "SIM|SIM|SIM|SIM|NAO"},
        {"sue", "sup", 9, "S", "NAO|NAO|SIM|NAO|NAO"},   // no permission row
        {"GERENTE", "1234", 1, "G", "SIM|SIM|SIM|SIM|SIM"},  // the starter login
        {"ana", "12345", 0, "", "NAO|NAO|NAO|NAO|NAO"},  // wrong password
        {"gil", "G1L", 0, "", "NAO|NAO|NAO|NAO|NAO"},
        {"ana", "", 0, "", "NAO|NAO|NAO|NAO|NAO"},
        {"", "", 0, "", "NAO|NAO|NAO|NAO|NAO"},
        {"ninguem", "1234", 0, "", "NAO|NAO|NAO|NAO|NAO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Login) + "/" + c.Senha);
        // Refilled on each round: after a failed login the globals are already all "NAO", so the
        // next failing row would pass even if its call set nothing.
        AjustaDireitos("X");
        const TOperadorVO o = TOperadorController::ConsultaUsuario(c.Login, c.Senha);
        EXPECT_EQ(o.Id, c.Id);
        EXPECT_EQ(o.Nivel, c.Nivel);
        EXPECT_EQ(Direitos(), c.Direitos);
        if (c.Id != 0) {
            EXPECT_EQ(o.Login, c.Login);
            EXPECT_EQ(o.Senha, Valor(QStringLiteral("select SENHA from ECF_OPERADOR where ID = %1").arg(c.Id)).toString());
            EXPECT_NE(o.Senha, c.Senha);
        } else {
            EXPECT_EQ(o.Login, "");
            EXPECT_EQ(o.Senha, "");
            EXPECT_EQ(o.IdFuncionario, 0);
        }
    }
}

// A failed login reads no permission row: a back-office row of user 0 grants it nothing.
TEST_P(Operador, LoginFalhoNaoLeAsPermissoesDoUsuarioZero)
{
    // A refused login comes back with Id 0. If that Id were used to look up TBPERMISSOES, this row
    // would match and turn the last two rights to SIM.
    QSqlQuery q(ConexaoBalcao);
    ASSERT_TRUE(q.exec("insert into TBPERMISSOES (IDUSUARIO, CK173, CK176) values (0, 'S', 'S')"));
    AjustaDireitos("X");
    EXPECT_EQ(TOperadorController::ConsultaUsuario("ana", "errada").Id, 0);
    EXPECT_EQ(Direitos(), "NAO|NAO|NAO|NAO|NAO");
}

// A password kept in clear (as the back office delivers it) never logs in: only digests are compared.
TEST_P(Operador, SenhaGuardadaEmClaroNaoEntra)
{
    Executa("update ECF_OPERADOR set SENHA = '1234' where ID = 7");
    EXPECT_EQ(TOperadorController::ConsultaUsuario("ana", "1234").Id, 0);
    EXPECT_EQ(Direitos(), "NAO|NAO|NAO|NAO|NAO");
}

// A failed local check raises with all five rights "NAO".
TEST_P(Operador, FalhaDaConsultaDeixaTudoNAO)
{
    // SIM stands for the rights of whoever logged in before; they must not outlive a login that
    // ends in an exception.
    AjustaDireitos("SIM");
    Executa("drop table ECF_OPERADOR");
    EXPECT_THROW(TOperadorController::ConsultaUsuario("gil", "g1l"), Exception);
    EXPECT_EQ(Direitos(), "NAO|NAO|NAO|NAO|NAO");
}

// The back office only gives the two restaurant permissions: without it (closed, and
// it cannot be connected again) the login stands with those two "NAO"; closed but
// reachable, it is connected again and read.
TEST_P(Operador, LoginSemRetaguarda)
{
    FDataModule->ConexaoBalcao().close();
    AjustaDireitos("X");
    EXPECT_EQ(TOperadorController::ConsultaUsuario("gil", "g1l").Id, 8);
    // F8 to F10 come from gil's row in ECF_OPERADOR. The fourth value is the telling one: his
    // CK176 is 'S', so it would be SIM had the back office been read.
    EXPECT_EQ(Direitos(), "SIM|SIM|SIM|NAO|NAO");
    EXPECT_FALSE(FDataModule->ConexaoBalcao().isOpen());
    // Whoever else needs the back office gets the error to show.
    try {
        ConsultaBanco::Balcao();
        ADD_FAILURE() << "sem exceção";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Não foi possível conectar ao Balcão, tente mais tarde!");
    }

    // Makes the back office reachable again: the ini names its engine, and the parameter file says
    // how to connect to this test's own database.
    TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoIni(),
                                  "[SGBD]\r\nBDBalcao=" + BancoDados::NomeDoTipo(Tipo()).toUtf8() + "\r\n");
    TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoParametros(Tipo(), true),
                                  BancoTeste::Parametros("ConexaoBalcao").join("\r\n").toUtf8() + "\r\n");
    AjustaDireitos("X");
    EXPECT_EQ(TOperadorController::ConsultaUsuario("gil", "g1l").Id, 8);
    EXPECT_EQ(Direitos(), "SIM|SIM|SIM|SIM|NAO");
    EXPECT_TRUE(FDataModule->ConexaoBalcao().isOpen());
    // The checks above are EXPECTs, which do not return, so the files are removed even when one of
    // them fails.
    TesteAmbiente::Apaga(ParametrosConexao::ArquivoIni());
    TesteAmbiente::Apaga(ParametrosConexao::ArquivoParametros(Tipo(), true));
    ConexaoBalcao = QSqlDatabase::database("ConexaoBalcao");
}

// After an action a manager authorised, the operator's own rights come back.
TEST_P(Operador, DireitosOperadorDevolveOsDoOperador)
{
    TOperadorController::ConsultaUsuario("ana", "1234");
    const QString ana = Direitos();
    ASSERT_EQ(ana, "NAO|SIM|NAO|NAO|SIM");
    {
        // The guard must exist before the second login: it keeps the globals as they are at its
        // construction and puts them back in its destructor. Built after the login, it would hold
        // gil's rights instead of ana's.
        TDireitosOperador direitos;
        TOperadorController::ConsultaUsuario("gil", "g1l");
        EXPECT_EQ(DireitoF8, "SIM");
    }
    EXPECT_EQ(Direitos(), ana);
    try {
        TDireitosOperador direitos;
        TOperadorController::ConsultaUsuario("gil", "g1l");
        // The throw leaves the block early; unwinding runs the guard's destructor before the
        // handler is entered, so the rights are back by then.
        throw Exception("ação interrompida");
    } catch (const Exception&) {
    }
    EXPECT_EQ(Direitos(), ana);
}

TEST_P(Operador, Funcionarios)
{
    EXPECT_EQ(TOperadorController::ConsultaFuncionario(11), "GIL");
    EXPECT_EQ(TOperadorController::ConsultaFuncionario(99), "");
    const auto lista = TOperadorController::RetornaFuncionario();
    ASSERT_TRUE(lista.has_value());
    QStringList nomes;
    for (const TFuncionarioVO& f : *lista)
        nomes << QStringLiteral("%1 %2").arg(f.Id).arg(f.Nome);
    // The order is by name, not by ID, which would put GERENTE (1) first.
    EXPECT_EQ(nomes, QStringList({"10 ANA", "1 GERENTE", "11 GIL", "12 SUE"}));
    EXPECT_TRUE(TOperadorController::ConsultaIdOperador(8));
    EXPECT_FALSE(TOperadorController::ConsultaIdOperador(80));

    // An empty table and a missing one both give no list, so a caller cannot tell them apart. For
    // a missing table ConsultaFuncionario returns an empty name, where ConsultaUsuario raises.
    Executa("delete from ECF_FUNCIONARIO");
    EXPECT_FALSE(TOperadorController::RetornaFuncionario().has_value());
    Executa("drop table ECF_FUNCIONARIO");
    EXPECT_FALSE(TOperadorController::RetornaFuncionario().has_value());
    EXPECT_EQ(TOperadorController::ConsultaFuncionario(11), "");
}

// The delivered password is stored as a fresh salted digest; F8 to F10 are not the record's.
TEST_P(Operador, GravaCargaOperadorGuardaODigest)
{
    struct Caso {
        const char* Nome;
        const char* Registro;
        int Id;
        const char* Linha;  // ID|ID_ECF_FUNCIONARIO|LOGIN|F8
    };
    // Fields end with a bar and texts are SQL literals, in which '' stands for one quote and [#]
    // for a bar: 'n0v@ ''x'' [#]' is the password n0v@ 'x' | typed at the login below. The second
    // record names an existing ID, so it updates gil: his employee goes from 11 to 10 and F8 stays
    // SIM.
    const Caso casos[] = {
        {"operador novo", "17|10|'ana2'|'1234'|", 17, "17|10|ana2|<null>"},
        {"operador existente", "8|10|'gil'|'n0v@ ''x'' [#]'|", 8, "8|10|gil|SIM"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const QString antes = Valor(QStringLiteral("select SENHA from ECF_OPERADOR where ID = %1").arg(c.Id)).toString();
        ASSERT_TRUE(TOperadorController::GravaCargaOperador(c.Registro));
        EXPECT_EQ(Linhas(QStringLiteral("select ID, ID_ECF_FUNCIONARIO, LOGIN, F8 from ECF_OPERADOR where ID = %1").arg(c.Id)),
                  QStringList{c.Linha});
        const QString senha = Valor(QStringLiteral("select SENHA from ECF_OPERADOR where ID = %1").arg(c.Id)).toString();
        EXPECT_TRUE(senha.startsWith("pbkdf2_sha256$600000$")) << senha.toStdString();
        EXPECT_NE(senha, antes);
    }
    EXPECT_EQ(TOperadorController::ConsultaUsuario("ana2", "1234").Id, 17);
    EXPECT_EQ(TOperadorController::ConsultaUsuario("gil", "n0v@ 'x' |").Id, 8);
    EXPECT_EQ(TOperadorController::ConsultaUsuario("gil", "g1l").Id, 0);

    // A NULL password stays NULL: nobody logs in with it.
    ASSERT_TRUE(TOperadorController::GravaCargaOperador("18|10|'bia'|NULL|"));
    EXPECT_EQ(Linhas("select SENHA from ECF_OPERADOR where ID = 18"), QStringList{"<null>"});
    EXPECT_EQ(TOperadorController::ConsultaUsuario("bia", "").Id, 0);

    // An engine name the loader does not accept makes it return false, and no row 19 is left
    // behind.
    FDataModule->BancoPAF = "ORACLE";
    EXPECT_FALSE(TOperadorController::GravaCargaOperador("19|10|'x'|'1'|"));
    EXPECT_FALSE(TOperadorController::ConsultaIdOperador(19));
}

PDV_TESTE_NOS_BANCOS(Operador);

// Two loads of one password store different texts, none of them the password, as
// isql-fb (another process) reads the table.
TEST(OperadorFirebird, CargaVistaPeloIsql)
{
    QSqlDatabase db = BancoTeste::Abre(BancoDados::bdFirebird, "local", TFDataModule::NomeConexao, true);
    FDataModule = new TFDataModule;
    FDataModule->BancoPAF = "FIREBIRD";
    auto senhaNoIsql = []() {
        const QString saida =
            BancoTeste::Isql(TFDataModule::NomeConexao, "SELECT 'SENHA:' || SENHA || ':' FROM ECF_OPERADOR WHERE ID = 7;");
        // The query wraps the value in SENHA: and : so that it can be cut out of whatever else
        // isql prints. A digest has no blank and no colon, so \S* takes it whole.
        const QRegularExpressionMatch m = QRegularExpression("SENHA:(\\S*):").match(saida);
        EXPECT_TRUE(m.hasMatch()) << saida.toStdString();
        return m.captured(1);
    };
    ASSERT_TRUE(TOperadorController::GravaCargaOperador("7|1|'ana'|'1234'|"));
    const QString primeira = senhaNoIsql();
    ASSERT_TRUE(TOperadorController::GravaCargaOperador("7|1|'ana'|'1234'|"));
    const QString segunda = senhaNoIsql();
    EXPECT_NE(primeira, "1234");
    EXPECT_NE(segunda, "1234");
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(SenhaOperador::Confere("1234", primeira));
    BancoTeste::Abre(BancoDados::bdFirebird, "backoffice", TFDataModule::NomeConexaoBalcao, true);
    EXPECT_EQ(TOperadorController::ConsultaUsuario("ana", "1234").Id, 7);
    // Drops this function's own handle first, since Qt warns when a connection is removed while a
    // QSqlDatabase still refers to it.
    db = QSqlDatabase();
    delete FDataModule;
    FDataModule = nullptr;
    BancoTeste::Fecha(TFDataModule::NomeConexao);
    BancoTeste::Fecha(TFDataModule::NomeConexaoBalcao);
}

// The digest's form, checked against Python's hashlib.
TEST(SenhaOperador, DigestConferidoPorOutraImplementacao)
{
    // The ê makes the encoding matter: UTF-8 gives it two bytes, and other bytes would derive a
    // different key. The bar is the separator of the load records.
    const QString a = SenhaOperador::GeraHash(QString::fromUtf8("sênha|1"));
    const QString b = SenhaOperador::GeraHash(QString::fromUtf8("sênha|1"));
    EXPECT_NE(a, b);
    // Algorithm, iteration count, salt and key, parted by $. 22 Base64 characters with == are 16
    // bytes of salt, and 43 with = are 32 bytes, the length of a SHA-256 output.
    const QRegularExpression forma("^pbkdf2_sha256\\$600000\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$");
    EXPECT_TRUE(forma.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(SenhaOperador::Confere(QString::fromUtf8("sênha|1"), a));
    EXPECT_TRUE(SenhaOperador::Confere(QString::fromUtf8("sênha|1"), b));

    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys,hashlib,base64\n"
                  "p,n,s,d=sys.argv[2].split('$')\n"
                  "k=hashlib.pbkdf2_hmac('sha256',sys.argv[1].encode('utf-8'),base64.b64decode(s),int(n))\n"
                  "print('OK' if p=='pbkdf2_sha256' and k==base64.b64decode(d) else 'DIFERENTE')",
                  QString::fromUtf8("sênha|1"), a});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), "OK") << python.readAllStandardError().toStdString();

    const QStringList partes = a.split('$');
    struct Caso {
        const char* Nome;
        QString Senha;
        QString Hash;
    };
    // The clear-text row has password and stored text equal, which must still fail. In the altered
    // digest an initial A becomes B and any other character becomes A, so the text differs
    // whatever the random salt produced; it still decodes to 32 bytes, so only the comparison of
    // the keys can refuse it.
    const Caso casos[] = {
        {"outra senha", "sênha|2", a},
        {"senha em claro", "1234", "1234"},
        {"vazio", "", ""},
        {"outro algoritmo", QString::fromUtf8("sênha|1"), QString(a).replace("pbkdf2_sha256", "pbkdf2_sha1")},
        {"digest alterado", QString::fromUtf8("sênha|1"), QStringList{partes[0], partes[1], partes[2], (partes[3].startsWith('A') ? "B" : "A") + partes[3].mid(1)}.join('$')},
        {"digest curto", QString::fromUtf8("sênha|1"), QStringList{partes[0], partes[1], partes[2], partes[3].left(20)}.join('$')},
        {"iterações", QString::fromUtf8("sênha|1"), QStringList{partes[0], "1", partes[2], partes[3]}.join('$')},
        {"iterações demais", QString::fromUtf8("sênha|1"), QStringList{partes[0], "999999999", partes[2], partes[3]}.join('$')},
        {"sal inválido", QString::fromUtf8("sênha|1"), QStringList{partes[0], partes[1], "*", partes[3]}.join('$')},
        {"partes a mais", QString::fromUtf8("sênha|1"), a + "$x"},
    };
    for (const Caso& c : casos)
        EXPECT_FALSE(SenhaOperador::Confere(c.Senha, c.Hash)) << c.Nome;
}

}  // namespace
