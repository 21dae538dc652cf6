-- What the tills pull of the sellers (SENHA as the back office stores it) and of the company.
ALTER TABLE TBVENDEDORES ADD SENHA VARCHAR(30);

ALTER TABLE TBEMPRESA
  ADD FANTASIA VARCHAR(100),
  ADD EMAIL VARCHAR(100),
  ADD CODMUN VARCHAR(7);
