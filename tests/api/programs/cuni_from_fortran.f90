! A Fortran program on the engine's Fortran-callable routines: starts it on
! its own arrays, reads the Cu-Ni system from a user database, prints the
! components and phases, sets conditions by name, computes the equilibrium,
! prints its molar Gibbs energy and the phase amounts, and checks the error
! state after each step. Then it reads Fe-Ni-C from a file of its own and
! computes the paraequilibrium of a BCC matrix with growing FCC.
!   cuni_from_fortran <log folder> <database file> <Fe-Ni-C database file>
program cuni_from_fortran
  implicit none
  integer, parameter :: nwg = 1000000, nwp = 1000000
  integer(8), allocatable :: rez(:), rova3(:)
  integer(8) :: n, k, code, index
  character(len=512) :: logdir, tdb, fenic
  character(len=24) :: names(10)
  character(len=26) :: phase
  integer(8) :: kzg2err, ni, number, pending
  real(8) :: gm, amount
  ! The independent value of GM at 1000 K, x(NI) = 0.5.
  real(8), parameter :: gm1000 = -48456.858d0

  call get_command_argument(1, logdir)
  call get_command_argument(2, tdb)
  call get_command_argument(3, fenic)
  allocate(rez(nwg), rova3(nwp))
  rez = 0
  rova3 = 0

  call kzini3(' ', trim(logdir), int(nwg, 8), int(nwp, 8), rez, rova3)
  call check('start')
  call kzopdb('USER ' // trim(tdb), rez, rova3)
  call check('open')
  call kzdefel('CU', rez, rova3)
  call kzdefel('NI', rez, rova3)
  call check('elements')
  call kzgdat(rez, rova3)
  call check('read')

  call kzgcom(n, names, rez, rova3)
  call check('components')
  write(*, '(a, 10(1x, a))') 'components:', (trim(names(k)), k = 1, n)
  call kzgnp(n, rez, rova3)
  write(*, '(a)', advance='no') 'phases:'
  do k = 1, n
    call kzgpn(k, phase, rez, rova3)
    write(*, '(1x, a)', advance='no') trim(phase)
  end do
  write(*, *)
  call check('phases')

  call kzgsci(index, 'ZN', rez, rova3)
  ! The error state is read into a variable first: Fortran may leave a
  ! function inside a logical expression uncalled once the result is known.
  pending = kzg2err(code)
  if (index /= -1 .or. pending == 0 .or. code /= 7000) stop 1
  call kzrserr()

  ! T=1000 K, P=101325 Pa, one mole, half of it nickel.
  call kzgsci(ni, 'NI', rez, rova3)
  call kzsetc('T', -1_8, -1_8, 1000.0d0, number, rez, rova3)
  call kzsetc('P', -1_8, -1_8, 101325.0d0, number, rez, rova3)
  call kzsetc('N', -1_8, -1_8, 1.0d0, number, rez, rova3)
  call kzsetc('X', -1_8, ni, 0.5d0, number, rez, rova3)
  call check('conditions')
  call kzce(' ', 0_8, 0_8, 0.0d0, rez, rova3)
  call check('calculation')
  call kzget1('GM', -1_8, -1_8, gm, rez, rova3)
  call check('GM')
  write(*, '(a, f0.3)') 'GM: ', gm
  call kzgnp(n, rez, rova3)
  write(*, '(a)', advance='no') 'amounts:'
  do k = 1, n
    call kzgpn(k, phase, rez, rova3)
    call kzget1('NP', k, -1_8, amount, rez, rova3)
    write(*, '(1x, a, 1x, f6.4)', advance='no') trim(phase), amount
  end do
  write(*, '(a)') ''
  call check('amounts')
  if (abs(gm - gm1000) > 0.1d0) stop 1
  write(*, '(a)') 'GM checked'
  call paraequilibrium()

contains

  ! A BCC matrix of x(C) = 0.01, x(NI) = 0.02 at 1000 K grows FCC under
  ! paraequilibrium: carbon redistributes, the metals keep the matrix's
  ! Ni:Fe ratio in both phases.
  subroutine paraequilibrium()
    integer(8) :: c, fe, ni8, bcc, fcc, phases, sizes(4), inter(1)
    real(8) :: x(3), second(3), matrix(3), para(3), mu(3), force
    call kzopdb('USER ' // trim(fenic), rez, rova3)
    call kzdefel('FE', rez, rova3)
    call kzdefel('NI', rez, rova3)
    call kzdefel('C', rez, rova3)
    call kzdefel('VA', rez, rova3)
    call kzgdat(rez, rova3)
    call check('Fe-Ni-C')
    call kzgsci(c, 'C', rez, rova3)
    call kzgsci(fe, 'FE', rez, rova3)
    call kzgsci(ni8, 'NI', rez, rova3)
    call kzgpi(bcc, 'BCC_A2', rez, rova3)
    call kzgpi(fcc, 'FCC_A1', rez, rova3)
    call kzgnp(phases, rez, rova3)
    call kzsetc('T', -1_8, -1_8, 1000.0d0, number, rez, rova3)
    call kzsetc('P', -1_8, -1_8, 101325.0d0, number, rez, rova3)
    call kzsetc('N', -1_8, -1_8, 1.0d0, number, rez, rova3)
    call kzsetc('X', -1_8, c, 0.01d0, number, rez, rova3)
    call kzsetc('X', -1_8, ni8, 0.02d0, number, rez, rova3)
    call kzce(' ', 0_8, 0_8, 0.0d0, rez, rova3)
    call check('Fe-Ni-C equilibrium')
    x(c) = 0.01d0
    x(ni8) = 0.02d0
    x(fe) = 0.97d0
    sizes = [phases, 3_8, 1_8, 0_8]
    inter(1) = c
    call kzpdf(bcc, fcc, sizes, inter, x, second, 1000.0d0, force, matrix, para, mu, rez, rova3)
    call check('paraequilibrium')
    if (force <= 0.0d0) stop 1
    if (abs(para(ni8) / para(fe) - 0.02d0 / 0.97d0) > 1.0d-6) stop 1
    if (abs(matrix(ni8) / matrix(fe) - 0.02d0 / 0.97d0) > 1.0d-6) stop 1
    if (abs(sum(para) - 1.0d0) > 1.0d-9 .or. para(c) <= matrix(c)) stop 1
    write(*, '(a)') 'paraequilibrium: FCC_A1 grows, Ni:Fe kept'
  end subroutine paraequilibrium

  subroutine check(step)
    character(len=*), intent(in) :: step
    integer(8) :: c
    if (kzg2err(c) /= 0) then
      write(*, *) step, ' failed: ', c
      stop 1
    end if
  end subroutine check

end program cuni_from_fortran
