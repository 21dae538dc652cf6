/*
 * Checks an operator's login against the local database and leaves the resulting rights in
 * program-wide globals, beside lookups of operators and employees and the storing of operator load
 * records. The local connection decides the login; the back-office one is asked only afterwards,
 * with the Id found. Load records get their password digest from SenhaOperador, which the login
 * check also compares with. The login check and the login list raise on failure, while the
 * employee lookups answer empty.
 */
#include "OperadorController.h"

#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "RegistroCarga.h"
#include "SenhaOperador.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

using ConsultaBanco::Executa;
using ConsultaBanco::Local;

namespace {

Q_LOGGING_CATEGORY(lcOperador, "pdv.operador")

const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NAO");

// A NULL or empty right counts as refused; other text passes as stored, so "SIM" stays "SIM".
QString Direito(const QVariant& Valor)
{
    const QString v = Valor.toString();
    return v.isEmpty() ? kNao : v;
}

// Stricter than Direito: the match is exact and case-sensitive, so "s", "SIM" and NULL all give
// "NAO".
QString Permissao(const QVariant& Valor) { return Valor.toString() == QLatin1String("S") ? kSim : kNao; }

// The rights are globals that outlive a login: without this reset on a refused or failed one, the
// previous operator's rights would stay in force.
void NegaDireitos()
{
    DireitoF8 = kNao;
    DireitoF9 = kNao;
    DireitoF10 = kNao;
    PermiteCancelarMesa = kNao;
    PermiteCancelarItemPedido = kNao;
}

}  // namespace

TOperadorVO TOperadorController::ConsultaUsuario(const QString& Login, const QString& Senha)
{
    try {
        TOperadorVO operador;
        bool achou = false;
        QString f8, f9, f10;
        {
            // The password is compared here, against the stored digest, never in the query.
            QSqlQuery q(Local());
            q.setForwardOnly(true);
            Executa(q,
                    QStringLiteral("select O.ID, O.ID_ECF_FUNCIONARIO, O.LOGIN, O.SENHA, O.F8, O.F9, O.F10, "
                                   "F.NIVEL_AUTORIZACAO from ECF_OPERADOR O "
                                   "join ECF_FUNCIONARIO F on O.ID_ECF_FUNCIONARIO = F.ID where O.LOGIN = ?"),
                    {Login});
            // Should several rows carry the login, a digest that does not match moves on to the
            // next row and the first match ends the search. Until then operador keeps its
            // defaults, with Id 0.
            while (q.next()) {
                if (!SenhaOperador::Confere(Senha, q.value(3).toString()))
                    continue;
                operador.Id = q.value(0).toInt();
                operador.IdFuncionario = q.value(1).toInt();
                operador.Login = q.value(2).toString();
                operador.Senha = q.value(3).toString();
                f8 = q.value(4).toString();
                f9 = q.value(5).toString();
                f10 = q.value(6).toString();
                operador.Nivel = q.value(7).toString();
                achou = true;
                break;
            }
        }
        // A failed login has no rights: none are read for it (no user 0's row either).
        if (!achou) {
            NegaDireitos();
            return operador;
        }
        DireitoF8 = Direito(f8);
        DireitoF9 = Direito(f9);
        DireitoF10 = Direito(f10);

        // The back office only gives the two restaurant permissions: without it (down,
        // unreachable) they stay off and the login stands.
        PermiteCancelarItemPedido = kNao;
        PermiteCancelarMesa = kNao;
        // This inner try keeps a back-office failure from the outer handlers, which would refuse
        // the login and take F8 to F10 away as well. A user without a row keeps the two "NAO" set
        // above.
        try {
            QSqlQuery p(ConsultaBanco::Balcao());
            p.setForwardOnly(true);
            Executa(p, QStringLiteral("select CK173, CK176 from TBPERMISSOES where IDUSUARIO = ?"), {operador.Id});
            if (p.next()) {
                PermiteCancelarItemPedido = Permissao(p.value(0));
                PermiteCancelarMesa = Permissao(p.value(1));
            }
        } catch (const std::exception& E) {
            qCWarning(lcOperador) << "Permissões da retaguarda não lidas (cancelar mesa e item de pedido negados):"
                                  << E.what();
        }
        return operador;
    } catch (const Exception&) {
        // An Exception goes on unchanged; the next handler rewraps other standard exceptions, so
        // callers have one type to catch.
        NegaDireitos();
        throw;
    } catch (const std::exception& E) {
        NegaDireitos();
        throw Exception(QString::fromUtf8(E.what()));
    }
}

QString TOperadorController::ConsultaFuncionario(int Id)
{
    try {
        QSqlQuery q(Local());
        Executa(q, QStringLiteral("select NOME from ECF_FUNCIONARIO where ID = ?"), {Id});
        // An unknown Id, a NULL name and a failed read all come out as empty text; only the
        // failure is logged.
        return q.next() ? q.value(0).toString() : QString();
    } catch (const std::exception& E) {
        qCWarning(lcOperador) << "ConsultaFuncionario" << E.what();
        return QString();
    }
}

std::optional<QList<TFuncionarioVO>> TOperadorController::RetornaFuncionario()
{
    return ConsultaBanco::NuloEmErro(lcOperador, "RetornaFuncionario", [&]() -> std::optional<QList<TFuncionarioVO>> {
        QSqlQuery q(Local());
        q.setForwardOnly(true);
        Executa(q, QStringLiteral("select ID, NOME from ECF_FUNCIONARIO order by NOME"));
        QList<TFuncionarioVO> lista;
        while (q.next()) {
            // Only Id and Nome are filled: the other fields keep their defaults, so a commission
            // of 0 here says nothing about the employee.
            TFuncionarioVO f;
            f.Id = q.value(0).toInt();
            f.Nome = q.value(1).toString();
            lista << f;
        }
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    });
}

bool TOperadorController::ConsultaIdOperador(int Id) { return ConsultaIdTabela(QStringLiteral("ECF_OPERADOR"), Id); }

bool TOperadorController::GravaCargaOperador(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_OPERADOR");
    registro.Colunas = QStringList{"ID", "ID_ECF_FUNCIONARIO", "LOGIN", "SENHA"};
    registro.ConsultaId = &TOperadorController::ConsultaIdOperador;
    // Valor is a reference: the digest replaces the delivered password in place, while ID and
    // ID_ECF_FUNCIONARIO pass unchanged.
    registro.ConverteValor = [](const QString& Coluna, QVariant& Valor) {
        // A quote inside the login is what a lost separator leaves between LOGIN and SENHA
        // ('ana''S3nha'): the password would be stored, and shown, as the login.
        if (Coluna == QLatin1String("LOGIN") && Valor.toString().contains(u'\''))
            throw Exception(QStringLiteral("login com aspas, como fica quando se perde o separador da senha"));
        if (Coluna == QLatin1String("SENHA"))
            Valor = SenhaOperador::GeraHash(Valor.toString());
    };
    return GravaRegistroCarga(registro, vTupla);
}

QStringList TOperadorController::Logins()
{
    // With no try here, a failed read reaches the caller, so an empty list means a table without
    // rows.
    QSqlQuery q(Local());
    q.setForwardOnly(true);
    Executa(q, QStringLiteral("select LOGIN from ECF_OPERADOR order by LOGIN"));
    QStringList logins;
    while (q.next())
        logins << q.value(0).toString();
    return logins;
}
