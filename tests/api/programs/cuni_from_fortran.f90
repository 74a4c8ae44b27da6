! A Fortran program on the engine's Fortran-callable routines: starts it on
! its own arrays, reads the Cu-Ni system from a user database, prints the
! components and phases, and checks the error state after each step.
!   cuni_from_fortran <log folder> <database file>
program cuni_from_fortran
  implicit none
  integer, parameter :: nwg = 1000000, nwp = 1000000
  integer(8), allocatable :: rez(:), rova3(:)
  integer(8) :: n, k, code, index
  character(len=512) :: logdir, tdb
  character(len=24) :: names(10)
  character(len=26) :: phase
  integer(8) :: kzg2err

  call get_command_argument(1, logdir)
  call get_command_argument(2, tdb)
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
  if (index /= -1 .or. kzg2err(code) == 0 .or. code /= 7000) stop 1
  call kzrserr()

contains

  subroutine check(step)
    character(len=*), intent(in) :: step
    integer(8) :: c
    if (kzg2err(c) /= 0) then
      write(*, *) step, ' failed: ', c
      stop 1
    end if
  end subroutine check

end program cuni_from_fortran
