/*
 * Writes a fixed-column text file of the products that have a technical sheet, each followed by
 * its components and their quantities. A click collects the company line and the product lines in
 * memory from two database connections, and only then touches the disk. The closed file goes to
 * TEAD_Class::SingEAD before the user is told its path.
 */
#include "fTbFichaTecnica.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "EAD.h"
#include "Exception.h"
#include "Formatacao.h"
#include "EntradaQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The text in exactly Tamanho characters: filled with blanks on the right or cut.
QString Campo(const QString& Texto, int Tamanho)
{
    return Texto.leftJustified(Tamanho, u' ', true);
}

}  // namespace

TF_TbFichatecnica::TF_TbFichatecnica(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("F_TbFichatecnica"));
    setWindowTitle(QStringLiteral("Tabela de Índice Técnico de Produção"));
    btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Tabela Indices Técnicos "), this));
    l->addWidget(btnGerar);
    Liga(btnGerar, &QPushButton::clicked, this, &TF_TbFichatecnica::btnGerarClick);
}

QString TF_TbFichatecnica::ArquivoIndice()
{
    return CaminhoLocal(QStringLiteral("c:\\yelvorn\\TabIndTecnicos.txt"));
}

void TF_TbFichatecnica::btnGerarClick()
{
    QByteArray conteudo;
    // Fields are cut to width before encoding. Code page 1252 has one byte per character, so
    // columns match in bytes too; in UTF-8 a "ç" would shift them.
    const auto linha = [&conteudo](const QString& Texto) { conteudo += CodificaPagina(Texto, 1252) + "\r\n"; };

    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    ConsultaBanco::Executa(q, QStringLiteral("select CNPJ, RAZAO_SOCIAL from ECF_EMPRESA order by ID"));
    // Only the row with the lowest ID is used; an empty table gives no company line.
    if (q.next())
        linha(Campo(ConsultaBanco::Texto(q.value(0)), 20) + Campo(ConsultaBanco::Texto(q.value(1)), 30));

    QSqlQuery produtos(ConsultaBanco::Balcao());
    produtos.setForwardOnly(true);
    // The sheet holds a row per component; the grouping leaves one row per product.
    ConsultaBanco::Executa(produtos, QStringLiteral("select F.ID_PRODUTO, P.GTIN, P.NOME from FICHA_TECNICA F "
                                                    "join PRODUTO P on P.ID = F.ID_PRODUTO "
                                                    "group by F.ID_PRODUTO, P.GTIN, P.NOME order by F.ID_PRODUTO"));
    // A query of its own, because running the component select on produtos would discard the rows
    // still being read.
    QSqlQuery componentes(ConsultaBanco::Balcao());
    componentes.setForwardOnly(true);
    componentes.setNumericalPrecisionPolicy(QSql::HighPrecision);
    while (produtos.next()) {
        // A 13-digit GTIN gets 7 blanks, so the name starts at column 21.
        linha(Campo(ConsultaBanco::Texto(produtos.value(1)), 20) + Campo(ConsultaBanco::Texto(produtos.value(2)), 30));
        ConsultaBanco::Executa(componentes,
                               QStringLiteral("select P.GTIN, F.DESCRICAO, F.QUANTIDADE from FICHA_TECNICA F "
                                              "join PRODUTO P on P.ID = F.ID_PRODUTO_FILHO where F.ID_PRODUTO = ? order by F.ID"),
                               {produtos.value(0)});
        // The quantity is last and unpadded, starting at column 51.
        while (componentes.next())
            linha(Campo(ConsultaBanco::Texto(componentes.value(0)), 20) + Campo(ConsultaBanco::Texto(componentes.value(1)), 30) +
                  FormatFloat(QStringLiteral("####0.00"), ConsultaBanco::Numero(componentes.value(2))));
    }

    const QString nome = ArquivoIndice();
    // Opening creates the file but not its folder.
    QDir().mkpath(QFileInfo(nome).absolutePath());
    QFile arquivo(nome);
    // The flush makes a failure in writing buffered data show here, before signing.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(conteudo) != conteudo.size() ||
        !arquivo.flush())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + nome);
    arquivo.close();
    TEAD_Class::SingEAD(nome);
    Dialogs::Informacao(QStringLiteral("Salvo em: ") + nome);
}
