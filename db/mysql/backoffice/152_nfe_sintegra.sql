-- What the Sintegra file reads of the NF-e besides the SPED columns: the header's
-- CFOP, and the item's product code and base reduction of the ICMS-ST.

ALTER TABLE nfe_cabecalho ADD cfop VARCHAR(5);

ALTER TABLE nfe_detalhe
  ADD codigo_produto VARCHAR(60),
  ADD reducao_bc_icms_st DECIMAL(18,4);
