#include "MesclaEmCurso.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "IniFile.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcMesclaEmCurso, "pdv.mesclaemcurso")

namespace MesclaEmCurso {

namespace {

QString Arquivo() { return CaminhoLocal(QStringLiteral("MesclaEmCurso.ini")); }
const QString Prefixo = QStringLiteral("PREVENDA");

QString Secao(int Id) { return Prefixo + QString::number(Id); }
int IdDaSecao(const QString& Secao)
{
    return Secao.startsWith(Prefixo, Qt::CaseInsensitive) ? Secao.mid(Prefixo.size()).toInt() : 0;
}

QString Decimal(double Valor) { return QString::number(Valor, 'f', 6); }
double Decimal(const TIniFile& Ini, const QString& Secao, const QString& Chave)
{
    return Ini.ReadString(Secao, Chave).toDouble();
}

TIniFile Le()
{
    if (!QFile::exists(Arquivo()))
        return TIniFile::DoTexto(QString());
    return TIniFile::DoTexto(TIniFile(Arquivo()).Texto());
}

// The note as Ini holds it; removed when nothing is left. Raises on failure.
void Grava(const TIniFile& Ini)
{
    if (Ini.ReadSections().isEmpty()) {
        if (QFile::exists(Arquivo())) {
            if (!QFile::remove(Arquivo()))
                throw Exception(QStringLiteral("Não foi possível apagar %1").arg(Arquivo()));
            SincronizaPasta(Arquivo());
        }
        return;
    }
    GravaArquivoInteiro(Arquivo(), Ini.Texto().toUtf8());
}

// The pre-sale's state in the back office; empty when it holds no such row. Raises when
// it cannot be read.
QString SituacaoNaRetaguarda(int Id, bool& Existe)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    ConsultaBanco::Executa(q, QStringLiteral("select SITUACAO from PRE_VENDA_CABECALHO where ID = ?"), {Id});
    Existe = q.next();
    return Existe ? q.value(0).toString().trimmed() : QString();
}

}  // namespace

void Anota(const QList<TPreVendaCabecalhoVO>& Cabecalhos, const QList<TPreVendaDetalheVO>& Itens)
{
    TIniFile ini = Le();
    for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
        const QString s = Secao(c.Id);
        ini.EraseSection(s);
        ini.WriteInteger(s, QStringLiteral("CONFIRMADA"), 0);
        ini.WriteString(s, QStringLiteral("VALOR"), Decimal(c.Valor));
        ini.WriteInteger(s, QStringLiteral("ID_PESSOA"), c.IdPessoa);
        ini.WriteString(s, QStringLiteral("NOME_DESTINATARIO"), c.NomeDestinatario);
        ini.WriteString(s, QStringLiteral("CPF_CNPJ_DESTINATARIO"), c.CpfCnpjDestinatario);
        int n = 0;
        for (const TPreVendaDetalheVO& i : Itens) {
            if (i.IdPreVenda != c.Id)
                continue;
            const QString p = QStringLiteral("ITEM%1_").arg(++n);
            ini.WriteInteger(s, p + QStringLiteral("ID_PRODUTO"), i.IdProduto);
            ini.WriteInteger(s, p + QStringLiteral("ITEM"), i.Item);
            ini.WriteString(s, p + QStringLiteral("QUANTIDADE"), Decimal(i.Quantidade));
            ini.WriteString(s, p + QStringLiteral("VALOR_UNITARIO"), Decimal(i.ValorUnitario));
            ini.WriteString(s, p + QStringLiteral("VALOR_TOTAL"), Decimal(i.ValorTotal));
            ini.WriteString(s, p + QStringLiteral("CANCELADO"), i.Cancelado);
            ini.WriteString(s, p + QStringLiteral("GTIN_PRODUTO"), i.GtinProduto);
            ini.WriteString(s, p + QStringLiteral("NOME_PRODUTO"), i.NomeProduto);
            ini.WriteString(s, p + QStringLiteral("UNIDADE_PRODUTO"), i.UnidadeProduto);
            ini.WriteString(s, p + QStringLiteral("ECF_ICMS_ST"), i.ECFICMS);
        }
        ini.WriteInteger(s, QStringLiteral("ITENS"), n);
    }
    Grava(ini);
}

void Confirma(const QList<int>& Ids)
{
    try {
        TIniFile ini = Le();
        for (int id : Ids)
            if (ini.SectionExists(Secao(id)))
                ini.WriteInteger(Secao(id), QStringLiteral("CONFIRMADA"), 1);
        Grava(ini);
    } catch (const std::exception& E) {
        qCWarning(lcMesclaEmCurso) << "mesclagem não confirmada na anotação:" << E.what();
    }
}

void Tira(const QList<int>& Ids)
{
    if (!Existe())
        return;
    TIniFile ini = Le();
    bool mudou = false;
    for (int id : Ids)
        if (ini.SectionExists(Secao(id))) {
            ini.EraseSection(Secao(id));
            mudou = true;
        }
    if (mudou)
        Grava(ini);
}

bool Existe() { return QFile::exists(Arquivo()); }

void Pendentes(QList<TPreVendaCabecalhoVO>& Cabecalhos, QList<TPreVendaDetalheVO>& Itens, const QList<int>& Exceto)
{
    if (!Existe())
        return;
    TIniFile ini = Le();
    QList<int> feitas, confirmadas;
    for (const QString& s : ini.ReadSections()) {
        const int id = IdDaSecao(s);
        if (id <= 0 || Exceto.contains(id))
            continue;
        if (ini.ReadInteger(s, QStringLiteral("CONFIRMADA")) != 1) {
            // Noted before its merge was committed: the back office tells whether it was.
            try {
                bool existe = false;
                const QString situacao = SituacaoNaRetaguarda(id, existe);
                if (situacao != QLatin1String("M")) {
                    qCWarning(lcMesclaEmCurso) << "pré-venda" << id << (existe ? "não foi mesclada (" + situacao + ")"
                                                                            : QStringLiteral("não existe na retaguarda"))
                                               << ": não é emitida e cancelada pela mesclagem";
                    feitas << id;
                    continue;
                }
                confirmadas << id;
            } catch (const std::exception& E) {
                qCWarning(lcMesclaEmCurso) << "pré-venda" << id << "da mesclagem não conferida na retaguarda:" << E.what();
                continue;
            }
        }
        TPreVendaCabecalhoVO c;
        c.Id = id;
        c.Valor = Decimal(ini, s, QStringLiteral("VALOR"));
        c.IdPessoa = ini.ReadInteger(s, QStringLiteral("ID_PESSOA"));
        c.NomeDestinatario = ini.ReadString(s, QStringLiteral("NOME_DESTINATARIO"));
        c.CpfCnpjDestinatario = ini.ReadString(s, QStringLiteral("CPF_CNPJ_DESTINATARIO"));
        Cabecalhos << c;
        const int itens = ini.ReadInteger(s, QStringLiteral("ITENS"));
        for (int n = 1; n <= itens; ++n) {
            const QString p = QStringLiteral("ITEM%1_").arg(n);
            TPreVendaDetalheVO i;
            i.IdPreVenda = id;
            i.IdProduto = ini.ReadInteger(s, p + QStringLiteral("ID_PRODUTO"));
            i.Item = ini.ReadInteger(s, p + QStringLiteral("ITEM"));
            i.Quantidade = Decimal(ini, s, p + QStringLiteral("QUANTIDADE"));
            i.ValorUnitario = Decimal(ini, s, p + QStringLiteral("VALOR_UNITARIO"));
            i.ValorTotal = Decimal(ini, s, p + QStringLiteral("VALOR_TOTAL"));
            i.Cancelado = ini.ReadString(s, p + QStringLiteral("CANCELADO"));
            i.GtinProduto = ini.ReadString(s, p + QStringLiteral("GTIN_PRODUTO"));
            i.NomeProduto = ini.ReadString(s, p + QStringLiteral("NOME_PRODUTO"));
            i.UnidadeProduto = ini.ReadString(s, p + QStringLiteral("UNIDADE_PRODUTO"));
            i.ECFICMS = ini.ReadString(s, p + QStringLiteral("ECF_ICMS_ST"));
            Itens << i;
        }
    }
    if (feitas.isEmpty() && confirmadas.isEmpty())
        return;
    try {
        for (int id : feitas)
            ini.EraseSection(Secao(id));
        for (int id : confirmadas)
            ini.WriteInteger(Secao(id), QStringLiteral("CONFIRMADA"), 1);
        Grava(ini);
    } catch (const std::exception& E) {
        qCWarning(lcMesclaEmCurso) << "anotação da mesclagem não regravada:" << E.what();
    }
}

}  // namespace MesclaEmCurso
