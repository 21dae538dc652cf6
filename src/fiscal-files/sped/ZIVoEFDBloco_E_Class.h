#pragma once

#include "ZIVoEFDBloco_E.h"

// Writer of block E: the own-ICMS assessment (E100 group), the ICMS substitution (E200),
// DIFAL/FCP (E300, from layout "010") and IPI (E500). A child created without the record
// right above it raises Exception "O registro <filho> deve ser filho do registro <pai>, e
// não existe nenhum <pai> pai!"; a missing higher level fails first with the list's index
// error (Exception).
class TBloco_E : public TZIVoSPEDBloco<TRegistroE001, TRegistroE990, &TRegistroE990::QTD_LIN_E> {
public:
    QString Bloco() const override { return QStringLiteral("E"); }

    TRegistroE001& RegistroE001() const { return *FAbertura; }
    TRegistroE990& RegistroE990() const { return *FFechamento; }
    TRegistroE001& RegistroE001New() { return RegistroE001(); }

    // A new E100 with its E110.
    TRegistroE100& RegistroE100New();
    // The one E110 of the last E100 (nothing is created).
    TRegistroE110& RegistroE110New() { return RegistroE001().RegistroE100.Ultimo().RegistroE110; }
    TRegistroE111& RegistroE111New();
    TRegistroE112& RegistroE112New();
    TRegistroE113& RegistroE113New();
    TRegistroE115& RegistroE115New();
    TRegistroE116& RegistroE116New();

    TRegistroE200& RegistroE200New();
    TRegistroE210& RegistroE210New();
    TRegistroE220& RegistroE220New();
    TRegistroE230& RegistroE230New();
    TRegistroE240& RegistroE240New();
    TRegistroE250& RegistroE250New();

    TRegistroE300& RegistroE300New();
    TRegistroE310& RegistroE310New();
    TRegistroE311& RegistroE311New();
    TRegistroE312& RegistroE312New();
    TRegistroE313& RegistroE313New();
    TRegistroE316& RegistroE316New();

    TRegistroE500& RegistroE500New();
    TRegistroE510& RegistroE510New();
    TRegistroE520& RegistroE520New();
    TRegistroE530& RegistroE530New();
    TRegistroE531& RegistroE531New();

    // E001 and, with data, every group.
    void WriteRegistroE001();
    void WriteRegistroE990()
    {
        EscreveLinhaFechamento(OnBeforeWriteRegistroE990, OnWriteRegistroE990, OnAfterWriteRegistroE990);
    }

    void EscreveAbertura() override { WriteRegistroE001(); }
    void EscreveFechamento() override { WriteRegistroE990(); }
    QList<TContagemSPED> Contagens() const override;

    int RegistroE100Count = 0;
    int RegistroE110Count = 0;
    int RegistroE111Count = 0;
    int RegistroE112Count = 0;
    int RegistroE113Count = 0;
    int RegistroE115Count = 0;
    int RegistroE116Count = 0;
    int RegistroE200Count = 0;
    int RegistroE210Count = 0;
    int RegistroE220Count = 0;
    int RegistroE230Count = 0;
    int RegistroE240Count = 0;
    int RegistroE250Count = 0;
    int RegistroE300Count = 0;
    int RegistroE310Count = 0;
    int RegistroE311Count = 0;
    int RegistroE312Count = 0;
    int RegistroE313Count = 0;
    int RegistroE316Count = 0;
    int RegistroE500Count = 0;
    int RegistroE510Count = 0;
    int RegistroE520Count = 0;
    int RegistroE530Count = 0;
    int RegistroE531Count = 0;

    TWriteRegistroEvent OnBeforeWriteRegistroE990;
    TWriteRegistroEvent OnWriteRegistroE990;
    TWriteRegistroEvent OnAfterWriteRegistroE990;

protected:
    void CriaRegistros() override;

private:
    // The layout version of record 0000 (the first one without block 0).
    TZIVoCodVer Versao() const;
    void WriteRegistroE100();
    void WriteRegistroE200();
    void WriteRegistroE300();
    void WriteRegistroE500();
    // E111, E220, E311: an adjustment of an assessment.
    template <class R>
    QString Ajuste(const char* REG, const R& T);
    // E112, E230, E312: a collection document or process (IND_PROC: opNenhum "9").
    template <class R>
    QString Processo(const char* REG, const R& T);
    // E116, E250, E316: an obligation to pay (IND_PROC: opNenhum empty), MES_REF at the end
    // when asked.
    template <class R>
    QString Obrigacao(const char* REG, const R& T, bool ComMesRef);
};
